#include "shell/gtk/facilities/menu_presenter.h"

#include <string>
#include <vector>

#include "shell/gtk/accelerator_gtk.h"
#include "shell/gtk/facilities/image_resource.h"
#include "shell/gtk/gobject_ptr.h"

namespace ondrel::shell::gtk {
namespace {

constexpr char kActionPrefix[] = "page-";

class GtkMenuPresenter;

// What an action's handler needs; freed with the action's signal handler.
struct ActionData {
  std::weak_ptr<MenuNode> node;
  GtkMenuPresenter* presenter;
};

class GtkMenuPresenter : public MenuPresenter {
 public:
  GtkMenuPresenter(GtkApplication* app, App& shell, WindowLookup windows)
      : app_(app), shell_(shell), windows_(std::move(windows)) {}
  ~GtkMenuPresenter() override { remove_actions(installed_actions_); }

  Status install(std::shared_ptr<MenuNode> root) override {
    installed_ = root;
    rebuild();
    return Status::success();
  }

  Status popup(std::shared_ptr<MenuNode> root, const std::string& label) override {
    auto window = windows_.find(label);
    if (!window || !window->web_view())
      return Status::failure("window \"" + label + "\" not found");
    remove_actions(popup_actions_);
    GObjectPtr<GMenu> model(build(*root, popup_actions_));
    GtkWidget* menu = gtk_menu_new_from_model(G_MENU_MODEL(model.get()));
    gtk_menu_attach_to_widget(GTK_MENU(menu), GTK_WIDGET(window->web_view()), nullptr);
    // Destroyed once closed, after the chosen item (if any) ran.
    g_signal_connect(menu, "deactivate", G_CALLBACK(+[](GtkMenuShell* shell, gpointer) {
                       g_idle_add_full(
                           G_PRIORITY_DEFAULT_IDLE,
                           +[](gpointer menu) -> gboolean {
                             gtk_widget_destroy(GTK_WIDGET(menu));
                             return G_SOURCE_REMOVE;
                           },
                           g_object_ref(shell), g_object_unref);
                     }),
                     nullptr);
    gtk_menu_popup_at_pointer(GTK_MENU(menu), nullptr);
    return Status::success();
  }

  void changed() override {
    if (installed_) rebuild();
  }

  void activate(MenuNode& node, GSimpleAction* action) {
    if (node.kind == MenuKind::kPredefined) return perform(node);
    activate_menu_node(shell_, node);
    if (node.kind == MenuKind::kCheck)
      g_simple_action_set_state(action, g_variant_new_boolean(node.checked));
  }

 private:
  void rebuild() {
    const auto& root = installed_;
    if (!root) return;
    remove_actions(installed_actions_);
    GObjectPtr<GMenu> model(build(*root, installed_actions_));
    gtk_application_set_menubar(app_, G_MENU_MODEL(model.get()));
  }

  void remove_actions(std::vector<std::string>& names) {
    for (const auto& name : names) {
      g_action_map_remove_action(G_ACTION_MAP(app_), name.c_str());
      const char* none[] = {nullptr};
      gtk_application_set_accels_for_action(app_, ("app." + name).c_str(), none);
    }
    names.clear();
  }

  // A GMenu of the node's items; separators split it into sections.
  GMenu* build(const MenuNode& container, std::vector<std::string>& actions) {
    GMenu* menu = g_menu_new();
    GObjectPtr<GMenu> section(g_menu_new());
    auto flush = [&] {
      if (g_menu_model_get_n_items(G_MENU_MODEL(section.get())) > 0)
        g_menu_append_section(menu, nullptr, G_MENU_MODEL(section.get()));
      section = GObjectPtr<GMenu>(g_menu_new());
    };
    for (const auto& item : container.items) {
      if (item->kind == MenuKind::kPredefined && item->predefined == PredefinedItem::kSeparator) {
        flush();
      } else if (item->kind == MenuKind::kSubmenu) {
        GObjectPtr<GMenu> sub(build(*item, actions));
        g_menu_append_submenu(section.get(), item->text.c_str(), G_MENU_MODEL(sub.get()));
      } else {
        append_item(section.get(), item, actions);
      }
    }
    flush();
    return menu;
  }

  void append_item(GMenu* section, const std::shared_ptr<MenuNode>& node,
                   std::vector<std::string>& actions) {
    std::string name = kActionPrefix + std::to_string(node->rid);
    GSimpleAction* action = node->kind == MenuKind::kCheck
                                ? g_simple_action_new_stateful(name.c_str(), nullptr,
                                                               g_variant_new_boolean(node->checked))
                                : g_simple_action_new(name.c_str(), nullptr);
    g_simple_action_set_enabled(action, node->enabled);
    g_signal_connect_data(
        action, "activate", G_CALLBACK(on_activate), new ActionData{node, this},
        [](gpointer data, GClosure*) { delete static_cast<ActionData*>(data); }, GConnectFlags(0));
    g_action_map_add_action(G_ACTION_MAP(app_), G_ACTION(action));
    g_object_unref(action);
    actions.push_back(name);

    std::string detailed = "app." + name;
    GObjectPtr<GMenuItem> item(g_menu_item_new(node->text.c_str(), detailed.c_str()));
    if (auto image = std::dynamic_pointer_cast<ImageResource>(node->icon)) {
      GObjectPtr<GdkPixbuf> pixbuf(image->to_pixbuf());
      if (pixbuf) g_menu_item_set_icon(item.get(), G_ICON(pixbuf.get()));
    }
    g_menu_append_item(section, item.get());
    if (node->accelerator)
      if (auto parsed = parse_accelerator(*node->accelerator); parsed.ok()) {
        auto accels = gtk_accelerators(parsed.value());
        std::vector<const char*> list;
        for (const auto& a : accels) list.push_back(a.c_str());
        list.push_back(nullptr);
        gtk_application_set_accels_for_action(app_, detailed.c_str(), list.data());
      }
  }

  static void on_activate(GSimpleAction* action, GVariant*, gpointer data) {
    auto* info = static_cast<ActionData*>(data);
    if (auto node = info->node.lock()) info->presenter->activate(*node, action);
  }

  void perform(const MenuNode& node) {
    if (node.predefined == PredefinedItem::kQuit) return shell_.quit();
    auto window = windows_.find(node.owner);
    if (!window || !window->gtk_window()) return;
    GtkWindow* gtk = window->gtk_window();
    WebKitWebView* view = window->web_view();
    auto edit = [view](const char* command) {
      if (view) webkit_web_view_execute_editing_command(view, command);
    };
    GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(gtk));
    const auto state = gdk ? gdk_window_get_state(gdk) : GdkWindowState(0);
    switch (node.predefined) {
      case PredefinedItem::kUndo:
        return edit(WEBKIT_EDITING_COMMAND_UNDO);
      case PredefinedItem::kRedo:
        return edit(WEBKIT_EDITING_COMMAND_REDO);
      case PredefinedItem::kCut:
        return edit(WEBKIT_EDITING_COMMAND_CUT);
      case PredefinedItem::kCopy:
        return edit(WEBKIT_EDITING_COMMAND_COPY);
      case PredefinedItem::kPaste:
        return edit(WEBKIT_EDITING_COMMAND_PASTE);
      case PredefinedItem::kSelectAll:
        return edit(WEBKIT_EDITING_COMMAND_SELECT_ALL);
      case PredefinedItem::kMinimize:
        return gtk_window_iconify(gtk);
      case PredefinedItem::kMaximize:
        return gtk_window_is_maximized(gtk) ? gtk_window_unmaximize(gtk) : gtk_window_maximize(gtk);
      case PredefinedItem::kFullscreen:
        return (state & GDK_WINDOW_STATE_FULLSCREEN) ? gtk_window_unfullscreen(gtk)
                                                     : gtk_window_fullscreen(gtk);
      case PredefinedItem::kCloseWindow:
        return gtk_window_close(gtk);
      case PredefinedItem::kQuit:
      case PredefinedItem::kSeparator:
        return;
    }
  }

  GtkApplication* app_;
  App& shell_;
  WindowLookup windows_;
  std::shared_ptr<MenuNode> installed_;  // the bar keeps its items
  std::vector<std::string> installed_actions_, popup_actions_;
};

}  // namespace

std::shared_ptr<MenuPresenter> make_menu_presenter(GtkApplication* app, App& shell,
                                                   WindowLookup windows) {
  return std::make_shared<GtkMenuPresenter>(app, shell, std::move(windows));
}

}  // namespace ondrel::shell::gtk
