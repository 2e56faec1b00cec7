/*
 * Turns menu entries into a GMenu model plus a list of MenuActions::Action records, which the
 * model names as "app.<name>". Nothing reaches the application until install. MenuBuilder walks
 * the entries recursively, grouping items into sections at separators. It records one action per
 * distinct name, with a handler that calls the shared MenuTargets. install_menu_bar then replaces
 * the group's actions, shows the model as the application's bar and reapplies the group's
 * accelerators, in that order.
 */
#include "shell/gtk/menu_gtk.h"

#include <string_view>

#include "core/glib_ptr.h"
#include "shell/common/accelerator.h"
#include "shell/gtk/accelerator_gtk.h"
#include "shell/gtk/image_pixbuf.h"
#include "shell/gtk/menu_roles_gtk.h"

namespace ondrel::shell::gtk {
namespace {

// A role item without its own id gets a fixed name built from its role, so every menu showing that
// role without an id names one action.
constexpr std::string_view kRolePrefix = "role-";

// Action names allow only ASCII letters, digits, "-" and ".". Letters and
// digits stay, "-" becomes "--" and any other byte "-XX" (hex), so distinct
// identifiers always give distinct names: "file:save-as" → "cmd-file-3Asave--as".
std::string action_name(std::string_view prefix, std::string_view id) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string name(prefix);
  name += '-';
  // Each byte of a multi-byte UTF-8 character is encoded on its own; unsigned char keeps c >> 4
  // within 0..15.
  for (unsigned char c : id) {
    bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (plain) {
      name += char(c);
    } else if (c == '-') {
      name += "--";
    } else {
      name += '-';
      // Each nibble picks a hex digit: prefix "cmd" and id "a.b" give "cmd-a-2Eb".
      name += kHex[c >> 4];
      name += kHex[c & 0xF];
    }
  }
  return name;
}

// GMenu labels are read with "_" as the mnemonic marker; doubling it shows
// the label exactly as written.
std::string literal_label(std::string_view text) {
  std::string out;
  for (char c : text) {
    out += c;
    // "a_b" becomes "a__b", which GTK shows as "a_b" with no mnemonic underline.
    if (c == '_') out += '_';
  }
  return out;
}

using Targets = std::shared_ptr<const MenuTargets>;

// One builder serves one build. actions_ gathers the actions of every level, submenus included, so
// take_actions after the build returns them all.
class MenuBuilder {
 public:
  MenuBuilder(GtkApplication* app, Targets targets) : app_(app), targets_(std::move(targets)) {}

  Result<GObjectPtr<GMenu>> menu(const std::vector<MenuEntry>& entries) {
    using R = Result<GObjectPtr<GMenu>>;
    GObjectPtr<GMenu> menu(g_menu_new());
    GObjectPtr<GMenu> section(g_menu_new());
    for (const MenuEntry& entry : entries) {
      if (std::holds_alternative<Separator>(entry)) {
        close_section(menu.get(), section);
      } else if (const auto* submenu = std::get_if<Submenu>(&entry)) {
        // Submenus are built recursively through menu() into the open section and add to the same
        // actions_.
        Status added = append_submenu(section.get(), *submenu);
        // The first failure, such as a shortcut that does not parse, ends the build with its
        // message. Actions gathered so far are dropped with the builder.
        if (!added.ok()) return R::failure(added.message());
      } else {
        auto item = std::holds_alternative<CommandItem>(entry)
                        ? command_item(std::get<CommandItem>(entry))
                        : role_item(std::get<RoleItem>(entry));
        if (!item.ok()) return R::failure(item.message());
        g_menu_append_item(section.get(), item.value().get());
      }
    }
    // Flushes the items after the last separator; a list of separators only gives an empty menu.
    close_section(menu.get(), section);
    return R(std::move(menu));
  }

  // A bar holds its entries directly: no sections, separators left out.
  Result<GObjectPtr<GMenu>> bar(const std::vector<MenuEntry>& entries) {
    using R = Result<GObjectPtr<GMenu>>;
    GObjectPtr<GMenu> bar(g_menu_new());
    for (const MenuEntry& entry : entries) {
      if (std::holds_alternative<Separator>(entry)) continue;
      if (const auto* submenu = std::get_if<Submenu>(&entry)) {
        Status added = append_submenu(bar.get(), *submenu);
        if (!added.ok()) return R::failure(added.message());
        continue;
      }
      auto item = std::holds_alternative<CommandItem>(entry)
                      ? command_item(std::get<CommandItem>(entry))
                      : role_item(std::get<RoleItem>(entry));
      if (!item.ok()) return R::failure(item.message());
      g_menu_append_item(bar.get(), item.value().get());
    }
    return R(std::move(bar));
  }

  Status append_submenu(GMenu* parent, const Submenu& submenu) {
    auto built = menu(submenu.entries);
    if (!built.ok()) return Status::failure(built.message());
    g_menu_append_submenu(parent, literal_label(submenu.label).c_str(),
                          G_MENU_MODEL(built.value().get()));
    return Status::success();
  }

  std::vector<MenuActions::Action> take_actions() { return std::move(actions_); }

 private:
  // A separator ends a section; empty sections (doubled separators) vanish.
  static void close_section(GMenu* menu, GObjectPtr<GMenu>& section) {
    if (g_menu_model_get_n_items(G_MENU_MODEL(section.get())) == 0) return;
    g_menu_append_section(menu, nullptr, G_MENU_MODEL(section.get()));
    // A new GMenu replaces the appended one, so later items do not land in a section already in
    // `menu`.
    section = GObjectPtr<GMenu>(g_menu_new());
  }

  Result<GObjectPtr<GMenuItem>> command_item(const CommandItem& command) {
    // The targets' prefix keeps names apart when menus with different prefixes use the same
    // command id.
    std::string name = action_name(targets_->prefix, command.id);
    auto item = make_item(name, command.label, command.shortcut);
    // The item is made first, so a bad shortcut fails before any action is recorded.
    if (!item.ok()) return item;
    if (command.icon) {
      GObjectPtr<GdkPixbuf> pixbuf(pixbuf_of(*command.icon));
      if (pixbuf) g_menu_item_set_icon(item.value().get(), G_ICON(pixbuf.get()));
    }
    // The handler holds the targets by shared pointer and the id by value, so it stays callable
    // after the builder is gone.
    auto handler = [targets = targets_, id = command.id](GSimpleAction* action) {
      targets->command(id, action);
    };
    add_action(name, handler, command.enabled, command.checked, command.shortcut);
    return item;
  }

  Result<GObjectPtr<GMenuItem>> role_item(const RoleItem& role) {
    std::string name = role.id.empty()
                           ? std::string(kRolePrefix) + std::string(role_info(role.role).action)
                           : action_name(targets_->prefix, role.id);
    auto item = make_item(name, role.label, role.shortcut);
    if (!item.ok()) return item;
    auto handler = [targets = targets_, app = app_, role](GSimpleAction*) {
      // The window is looked up at activation: the named one through the targets, else the active
      // window, which may be null.
      GtkWindow* window = role.window.empty() ? gtk_application_get_active_window(app)
                                              : targets->window(role.window);
      perform_role(role, window, targets->quit);
    };
    add_action(name, handler, role.enabled, std::nullopt, role.shortcut);
    return item;
  }

  Result<GObjectPtr<GMenuItem>> make_item(const std::string& name, const std::string& label,
                                          const std::optional<std::string>& shortcut) {
    std::string detailed = "app." + name;
    GObjectPtr<GMenuItem> item(g_menu_item_new(literal_label(label).c_str(), detailed.c_str()));
    if (shortcut) {
      auto accel = common::parse_accelerator(*shortcut);
      if (!accel.ok()) return Result<GObjectPtr<GMenuItem>>::failure(accel.message());
      // Shown next to the label, and readable by whoever reads the exported menu.
      g_menu_item_set_attribute(item.get(), "accel", "s",
                                gtk_accelerators(accel.value()).front().c_str());
    }
    return item;
  }

  // An item that appears twice in a menu names one action.
  void add_action(const std::string& name, MenuActions::Handler handler, bool enabled,
                  std::optional<bool> state, const std::optional<std::string>& shortcut) {
    // The first occurrence wins: a later item with the same name keeps the first one's handler,
    // enabled flag and check state.
    for (const auto& action : actions_)
      if (action.name == name) return;
    std::vector<std::string> accels;
    // value() is taken unchecked because make_item has already parsed this same shortcut and
    // failed the build when it did not parse.
    if (shortcut) accels = gtk_accelerators(common::parse_accelerator(*shortcut).value());
    actions_.push_back({name, std::move(handler), enabled, state, std::move(accels)});
  }

  GtkApplication* app_;
  Targets targets_;
  std::vector<MenuActions::Action> actions_;
};

// GTK 3 windows read the application's bar only when they are realised or
// the shell's menubar setting changes, and keep that model. So the first
// bar becomes the application's for good, existing windows are told to read
// it, and later bars replace its items in place.
void show_bar(GtkApplication* app, GMenu* bar) {
  static constexpr char kBarKey[] = "ondrel-menu-bar";
  // The key holds the first bar installed, with a reference dropped along with the application's
  // data.
  auto* shown = static_cast<GMenu*>(g_object_get_data(G_OBJECT(app), kBarKey));
  // When the application's menubar is not the remembered bar, this bar takes over as a new model.
  if (shown != nullptr && gtk_application_get_menubar(app) == G_MENU_MODEL(shown)) {
    g_menu_remove_all(shown);
    GMenuModel* model = G_MENU_MODEL(bar);
    for (int i = 0; i < g_menu_model_get_n_items(model); ++i) {
      // Each copy keeps its item's attributes and submenu links, so the GMenu that windows already
      // hold gets the new content.
      GObjectPtr<GMenuItem> item(g_menu_item_new_from_model(model, i));
      g_menu_append_item(shown, item.get());
    }
    return;
  }
  g_object_set_data_full(G_OBJECT(app), kBarKey, g_object_ref(bar), g_object_unref);
  gtk_application_set_menubar(app, G_MENU_MODEL(bar));
  for (GList* l = gtk_application_get_windows(app); l != nullptr; l = l->next) {
    if (GTK_IS_APPLICATION_WINDOW(l->data))
      g_object_notify(G_OBJECT(gtk_widget_get_settings(GTK_WIDGET(l->data))),
                      "gtk-shell-shows-menubar");
  }
}

}  // namespace

Result<BuiltMenu> build_menu(GtkApplication* app, const std::vector<MenuEntry>& entries,
                             std::shared_ptr<const MenuTargets> targets) {
  MenuBuilder builder(app, std::move(targets));
  auto menu = builder.menu(entries);
  if (!menu.ok()) return Result<BuiltMenu>::failure(menu.message());
  return Result<BuiltMenu>(BuiltMenu{std::move(menu.value()), builder.take_actions()});
}

Result<BuiltMenu> build_menu_bar(GtkApplication* app, const std::vector<MenuEntry>& entries,
                                 std::shared_ptr<const MenuTargets> targets) {
  MenuBuilder builder(app, std::move(targets));
  auto bar = builder.bar(entries);
  if (!bar.ok()) return Result<BuiltMenu>::failure(bar.message());
  return Result<BuiltMenu>(BuiltMenu{std::move(bar.value()), builder.take_actions()});
}

Result<BuiltMenu> build_menu_bar(GtkApplication* app, const MenuBar& bar,
                                 std::shared_ptr<const MenuTargets> targets) {
  // Each submenu of the bar becomes a top-level entry, appended as a submenu.
  return build_menu_bar(app, std::vector<MenuEntry>(bar.submenus.begin(), bar.submenus.end()),
                        std::move(targets));
}

void install_menu_bar(MenuActions& actions, const std::string& group, BuiltMenu menu) {
  // Actions go in before the bar is shown, so every "app." name in the model already exists.
  // replace also drops names the group held before but this bar lacks.
  actions.replace(group, std::move(menu.actions));
  show_bar(actions.application(), menu.model.get());
  // Showing a bar sets each item's "accel" attribute as its only
  // accelerator; the full lists come after it.
  actions.apply_accels(group);
}

}  // namespace ondrel::shell::gtk
