#include "shell/gtk/menu_bar_gtk.h"

#include <webkit2/webkit2.h>

#include <memory>
#include <optional>
#include <set>
#include <string_view>
#include <vector>

#include "shell/accelerator.h"
#include "shell/gtk/accelerator_gtk.h"
#include "shell/gtk/gobject_ptr.h"
#include "shell/gtk/page_editing.h"

namespace ondrel::shell::gtk {
namespace {

// Every action this file adds to the application starts with one of these,
// so a new bar can take the previous bar's actions away.
constexpr std::string_view kCommandPrefix = "cmd-";
constexpr std::string_view kRolePrefix = "role-";

using CommandCallback = std::function<void(const std::string& id)>;

// Action names allow only ASCII letters, digits, "-" and ".". Letters and
// digits stay, "-" becomes "--" and any other byte "-XX" (hex), so distinct
// identifiers always give distinct names: "file:save-as" → "cmd-file-3Asave--as".
std::string command_action_name(std::string_view id) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string name(kCommandPrefix);
  for (unsigned char c : id) {
    bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (plain) {
      name += char(c);
    } else if (c == '-') {
      name += "--";
    } else {
      name += '-';
      name += kHex[c >> 4];
      name += kHex[c & 0xF];
    }
  }
  return name;
}

struct RoleInfo {
  const char* action;  // after kRolePrefix
  const char* label;   // standard label
  const char* shortcut;
};

RoleInfo role_info(SystemRole role) {
  switch (role) {
    case SystemRole::kUndo:
      return {"undo", "실행 취소", "CmdOrCtrl+Z"};
    case SystemRole::kRedo:
      return {"redo", "다시 실행", "CmdOrCtrl+Shift+Z"};
    case SystemRole::kCut:
      return {"cut", "잘라내기", "CmdOrCtrl+X"};
    case SystemRole::kCopy:
      return {"copy", "복사", "CmdOrCtrl+C"};
    case SystemRole::kPaste:
      return {"paste", "붙여넣기", "CmdOrCtrl+V"};
    case SystemRole::kSelectAll:
      return {"select-all", "모두 선택", "CmdOrCtrl+A"};
    case SystemRole::kCloseWindow:
      return {"close", "창 닫기", "CmdOrCtrl+W"};
    case SystemRole::kQuit:
      return {"quit", "종료", "CmdOrCtrl+Q"};
    case SystemRole::kMinimize:
      return {"minimize", "최소화", "CmdOrCtrl+M"};
    case SystemRole::kMaximize:
      return {"maximize", "확대/축소", nullptr};
    case SystemRole::kAbout:
      return {"about", "정보", nullptr};
  }
  return {"unknown", "", nullptr};
}

std::string standard_label(const SystemItem& item) {
  if (item.role == SystemRole::kAbout && item.about && !item.about->name.empty())
    return item.about->name + " 정보";
  return role_info(item.role).label;
}

// GMenu labels are read with "_" as the mnemonic marker; doubling it shows
// the label exactly as written.
std::string literal_label(std::string_view text) {
  std::string out;
  for (char c : text) {
    out += c;
    if (c == '_') out += '_';
  }
  return out;
}

// The web view the user works in: the focused one, else the first one in
// the active window.
WebKitWebView* find_web_view(GtkWidget* widget) {
  if (WEBKIT_IS_WEB_VIEW(widget)) return WEBKIT_WEB_VIEW(widget);
  if (!GTK_IS_CONTAINER(widget)) return nullptr;
  std::unique_ptr<GList, decltype(&g_list_free)> children(
      gtk_container_get_children(GTK_CONTAINER(widget)), &g_list_free);
  for (GList* l = children.get(); l != nullptr; l = l->next) {
    if (auto* view = find_web_view(GTK_WIDGET(l->data))) return view;
  }
  return nullptr;
}

WebKitWebView* active_web_view(GtkWindow* window) {
  if (window == nullptr) return nullptr;
  GtkWidget* focus = gtk_window_get_focus(window);
  if (focus != nullptr && WEBKIT_IS_WEB_VIEW(focus)) return WEBKIT_WEB_VIEW(focus);
  return find_web_view(GTK_WIDGET(window));
}

std::optional<EditingRole> editing_role(SystemRole role) {
  switch (role) {
    case SystemRole::kUndo:
      return EditingRole::kUndo;
    case SystemRole::kRedo:
      return EditingRole::kRedo;
    case SystemRole::kCut:
      return EditingRole::kCut;
    case SystemRole::kCopy:
      return EditingRole::kCopy;
    case SystemRole::kPaste:
      return EditingRole::kPaste;
    case SystemRole::kSelectAll:
      return EditingRole::kSelectAll;
    default:
      return std::nullopt;
  }
}

struct RoleData {
  GtkApplication* app;  // owns the action, so it outlives it
  SystemRole role;
  std::optional<AboutMetadata> about;
};

void show_about(GtkWindow* parent, const std::optional<AboutMetadata>& about) {
  // Only the name and version are ours; GTK fills the rest of its panel.
  std::string name = about ? about->name : std::string();
  std::string version = about ? about->version : std::string();
  gtk_show_about_dialog(parent, "program-name", name.empty() ? nullptr : name.c_str(), "version",
                        version.empty() ? nullptr : version.c_str(), nullptr);
}

void on_role(GSimpleAction*, GVariant*, gpointer data) {
  const auto& role = *static_cast<const RoleData*>(data);
  GtkWindow* window = gtk_application_get_active_window(role.app);
  if (auto editing = editing_role(role.role)) {
    perform_editing_role(active_web_view(window), *editing);
    return;
  }
  switch (role.role) {
    case SystemRole::kQuit:
      g_application_quit(G_APPLICATION(role.app));
      return;
    case SystemRole::kAbout:
      show_about(window, role.about);
      return;
    default:
      break;
  }
  if (window == nullptr) return;
  if (role.role == SystemRole::kCloseWindow) {
    gtk_window_close(window);
  } else if (role.role == SystemRole::kMinimize) {
    gtk_window_iconify(window);
  } else if (role.role == SystemRole::kMaximize) {
    if (gtk_window_is_maximized(window))
      gtk_window_unmaximize(window);
    else
      gtk_window_maximize(window);
  }
}

struct CommandData {
  std::shared_ptr<const CommandCallback> callback;
  std::string id;
};

void on_command(GSimpleAction*, GVariant*, gpointer data) {
  const auto& command = *static_cast<const CommandData*>(data);
  // Copies: the listener may replace the bar and with it this action.
  auto callback = command.callback;
  std::string id = command.id;
  (*callback)(id);
}

template <class T>
void connect_activate(GSimpleAction* action, GCallback handler, std::unique_ptr<T> data) {
  g_signal_connect_data(
      action, "activate", handler, data.release(),
      [](gpointer p, GClosure*) { std::unique_ptr<T>(static_cast<T*>(p)); }, GConnectFlags(0));
}

// The bar as GTK objects, complete before anything reaches the application.
class BarBuilder {
 public:
  BarBuilder(GtkApplication* app, CommandCallback on_command)
      : app_(app), callback_(std::make_shared<const CommandCallback>(std::move(on_command))) {}

  Status add_submenu(const Submenu& submenu) {
    GObjectPtr<GMenu> menu(g_menu_new());
    GObjectPtr<GMenu> section(g_menu_new());
    for (const MenuEntry& entry : submenu.entries) {
      if (std::holds_alternative<Separator>(entry)) {
        close_section(menu.get(), section);
        continue;
      }
      auto item = std::holds_alternative<CommandItem>(entry)
                      ? command_item(std::get<CommandItem>(entry))
                      : system_item(std::get<SystemItem>(entry));
      if (!item.ok()) return Status::failure(item.message());
      g_menu_append_item(section.get(), item.value().get());
    }
    close_section(menu.get(), section);
    g_menu_append_submenu(bar_.get(), literal_label(submenu.label).c_str(),
                          G_MENU_MODEL(menu.get()));
    return Status::success();
  }

  // Replaces the application's previous bar, its actions and accelerators.
  void install() {
    remove_previous_actions();
    for (const auto& action : actions_)
      g_action_map_add_action(G_ACTION_MAP(app_), G_ACTION(action.get()));
    show_bar();
    // Installing a bar also sets each item's "accel" attribute as its only
    // accelerator; the full lists come after it.
    for (const auto& [detailed, accels] : accels_) {
      std::vector<const char*> list;
      for (const auto& a : accels) list.push_back(a.c_str());
      list.push_back(nullptr);
      gtk_application_set_accels_for_action(app_, detailed.c_str(), list.data());
    }
  }

 private:
  // GTK 3 windows read the application's bar only when they are realised or
  // the shell's menubar setting changes, and keep that model. So the first
  // bar becomes the application's for good, existing windows are told to
  // read it, and later bars replace its items in place.
  void show_bar() {
    static constexpr char kBarKey[] = "ondrel-menu-bar";
    auto* shown = static_cast<GMenu*>(g_object_get_data(G_OBJECT(app_), kBarKey));
    if (shown != nullptr && gtk_application_get_menubar(app_) == G_MENU_MODEL(shown)) {
      g_menu_remove_all(shown);
      GMenuModel* model = G_MENU_MODEL(bar_.get());
      for (int i = 0; i < g_menu_model_get_n_items(model); ++i) {
        GObjectPtr<GMenuItem> item(g_menu_item_new_from_model(model, i));
        g_menu_append_item(shown, item.get());
      }
      return;
    }
    g_object_set_data_full(G_OBJECT(app_), kBarKey, g_object_ref(bar_.get()), g_object_unref);
    gtk_application_set_menubar(app_, G_MENU_MODEL(bar_.get()));
    for (GList* l = gtk_application_get_windows(app_); l != nullptr; l = l->next) {
      if (GTK_IS_APPLICATION_WINDOW(l->data))
        g_object_notify(G_OBJECT(gtk_widget_get_settings(GTK_WIDGET(l->data))),
                        "gtk-shell-shows-menubar");
    }
  }

  // A separator ends a section; empty sections (doubled separators) vanish.
  static void close_section(GMenu* menu, GObjectPtr<GMenu>& section) {
    if (g_menu_model_get_n_items(G_MENU_MODEL(section.get())) == 0) return;
    g_menu_append_section(menu, nullptr, G_MENU_MODEL(section.get()));
    section = GObjectPtr<GMenu>(g_menu_new());
  }

  Result<GObjectPtr<GMenuItem>> command_item(const CommandItem& command) {
    std::string name = command_action_name(command.id);
    if (!names_.insert(name).second)
      return Result<GObjectPtr<GMenuItem>>::failure("Duplicate menu identifier \"" + command.id +
                                                    "\"");
    GObjectPtr<GSimpleAction> action(g_simple_action_new(name.c_str(), nullptr));
    g_simple_action_set_enabled(action.get(), command.enabled);
    connect_activate(action.get(), G_CALLBACK(on_command),
                     std::make_unique<CommandData>(CommandData{callback_, command.id}));
    actions_.push_back(std::move(action));
    return make_item(name, command.label, command.shortcut);
  }

  Result<GObjectPtr<GMenuItem>> system_item(const SystemItem& system) {
    RoleInfo info = role_info(system.role);
    std::string name = std::string(kRolePrefix) + info.action;
    if (names_.insert(name).second) {
      GObjectPtr<GSimpleAction> action(g_simple_action_new(name.c_str(), nullptr));
      connect_activate(action.get(), G_CALLBACK(on_role),
                       std::make_unique<RoleData>(RoleData{app_, system.role, system.about}));
      actions_.push_back(std::move(action));
    }
    std::optional<std::string> shortcut;
    if (info.shortcut != nullptr) shortcut = info.shortcut;
    return make_item(name, system.label.value_or(standard_label(system)), shortcut);
  }

  Result<GObjectPtr<GMenuItem>> make_item(const std::string& name, const std::string& label,
                                          const std::optional<std::string>& shortcut) {
    std::string detailed = "app." + name;
    GObjectPtr<GMenuItem> item(g_menu_item_new(literal_label(label).c_str(), detailed.c_str()));
    if (shortcut) {
      auto accel = parse_accelerator(*shortcut);
      if (!accel.ok()) return Result<GObjectPtr<GMenuItem>>::failure(accel.message());
      auto names = gtk_accelerators(accel.value());
      // Shown next to the label, and readable by whoever reads the exported menu.
      g_menu_item_set_attribute(item.get(), "accel", "s", names.front().c_str());
      accels_.emplace_back(detailed, std::move(names));
    }
    return item;
  }

  void remove_previous_actions() {
    std::unique_ptr<gchar*, decltype(&g_strfreev)> names(
        g_action_group_list_actions(G_ACTION_GROUP(app_)), &g_strfreev);
    static const char* const kNone[] = {nullptr};
    for (gchar** n = names.get(); *n != nullptr; ++n) {
      std::string_view name(*n);
      if (!name.starts_with(kCommandPrefix) && !name.starts_with(kRolePrefix)) continue;
      gtk_application_set_accels_for_action(app_, ("app." + std::string(name)).c_str(), kNone);
      g_action_map_remove_action(G_ACTION_MAP(app_), *n);
    }
  }

  GtkApplication* app_;
  std::shared_ptr<const CommandCallback> callback_;
  GObjectPtr<GMenu> bar_{g_menu_new()};
  std::vector<GObjectPtr<GSimpleAction>> actions_;
  std::vector<std::pair<std::string, std::vector<std::string>>> accels_;
  std::set<std::string> names_;
};

}  // namespace

Status install_menu_bar(GtkApplication* app, const MenuBar& bar,
                        std::function<void(const std::string& id)> on_command) {
  BarBuilder builder(app, std::move(on_command));
  for (const Submenu& submenu : bar.submenus) {
    if (auto status = builder.add_submenu(submenu); !status.ok()) return status;
  }
  builder.install();
  return Status::success();
}

}  // namespace ondrel::shell::gtk
