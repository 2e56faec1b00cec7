/*
 * Keeps the application's menu actions in a table keyed by name, each entry tagged with the groups
 * that hold it. replace drops a group's actions and adds the new list. A re-added name takes over
 * the older entry's groups. An entry is released only when its last group leaves: its handler is
 * disconnected, its accelerators cleared and the action removed from the application. The
 * GSimpleAction itself is unreffed later, from an idle callback.
 */
#include "shell/gtk/menu_actions.h"

namespace ondrel::shell::gtk {
namespace {

void on_activate(GSimpleAction* action, GVariant*, gpointer data) {
  // A copy: the handler may replace its own menu and with it this entry.
  MenuActions::Handler handler = *static_cast<MenuActions::Handler*>(data);
  handler(action);
}

void set_accels(GtkApplication* app, const std::string& name,
                const std::vector<std::string>& accels) {
  std::vector<const char*> list;
  // The pointers point into `accels`, which outlives the call; GTK wants the list null-terminated.
  for (const auto& accel : accels) list.push_back(accel.c_str());
  list.push_back(nullptr);
  gtk_application_set_accels_for_action(app, ("app." + name).c_str(), list.data());
}

}  // namespace

MenuActions::~MenuActions() {
  for (auto& [name, entry] : entries_) release(name, entry);
}

void MenuActions::replace(const std::string& group, std::vector<Action> actions) {
  remove(group);
  for (auto& action : actions) add(group, std::move(action));
}

void MenuActions::apply_accels(const std::string& group) {
  for (const auto& [name, entry] : entries_)
    if (entry.groups.contains(group) && !entry.accels.empty()) set_accels(app_, name, entry.accels);
}

void MenuActions::remove(const std::string& group) {
  for (auto it = entries_.begin(); it != entries_.end();) {
    // erase gives 1 only when the entry held this group. An action held by "bar" and "popup"
    // survives removing "bar" and goes only with "popup".
    if (it->second.groups.erase(group) == 1 && it->second.groups.empty()) {
      release(it->first, it->second);
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
}

void MenuActions::add(const std::string& group, Action action) {
  std::set<std::string> groups{group};
  if (auto held = entries_.find(action.name); held != entries_.end()) {
    // The newest menu's description of a shared action wins.
    groups.merge(held->second.groups);
    // The old entry is released in full before its replacement is built with the merged groups.
    release(held->first, held->second);
    entries_.erase(held);
  }
  GObjectPtr<GSimpleAction> simple(
      action.state ? g_simple_action_new_stateful(action.name.c_str(), nullptr,
                                                  g_variant_new_boolean(*action.state))
                   : g_simple_action_new(action.name.c_str(), nullptr));
  g_simple_action_set_enabled(simple.get(), action.enabled);
  // Boxed so the pointer given as signal data stays valid when the Entry is moved into entries_.
  auto handler = std::make_unique<Handler>(std::move(action.handler));
  gulong signal =
      g_signal_connect(simple.get(), "activate", G_CALLBACK(on_activate), handler.get());
  g_action_map_add_action(G_ACTION_MAP(app_), G_ACTION(simple.get()));
  if (!action.accels.empty()) set_accels(app_, action.name, action.accels);
  entries_.emplace(action.name, Entry{std::move(simple), std::move(handler), signal,
                                      std::move(action.accels), std::move(groups)});
}

void MenuActions::release(const std::string& name, Entry& entry) {
  static const char* const kNone[] = {nullptr};
  g_signal_handler_disconnect(entry.action.get(), entry.signal);
  gtk_application_set_accels_for_action(app_, ("app." + name).c_str(), kNone);
  g_action_map_remove_action(G_ACTION_MAP(app_), name.c_str());
  // The action may be the one being activated now; it lives until then.
  g_idle_add_full(
      G_PRIORITY_DEFAULT_IDLE, [](gpointer) { return G_SOURCE_REMOVE; }, entry.action.release(),
      g_object_unref);
}

}  // namespace ondrel::shell::gtk
