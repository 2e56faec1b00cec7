#include "shell/gtk/facilities/menu_presenter.h"

#include <memory>

#include "shell/gtk/accelerator_gtk.h"
#include "shell/gtk/facilities/image_resource.h"
#include "shell/gtk/gobject_ptr.h"
#include "shell/gtk/page_editing.h"

namespace ondrel::shell::gtk {
namespace {

constexpr char kActionPrefix[] = "page-";

// What an action's handler needs; freed with the action's signal handler.
struct ActionData {
  std::weak_ptr<MenuNode> node;
  GtkMenuPresenter* presenter;
};

void on_activate(GSimpleAction* action, GVariant*, gpointer data) {
  auto* info = static_cast<ActionData*>(data);
  if (auto node = info->node.lock()) info->presenter->activate(*node, action);
}

gboolean destroy_menu(gpointer menu) {
  gtk_widget_destroy(GTK_WIDGET(menu));
  return G_SOURCE_REMOVE;
}

void on_popup_closed(GtkMenuShell* shell, gpointer) {
  // After the chosen item (if any) ran.
  g_idle_add_full(G_PRIORITY_DEFAULT_IDLE, destroy_menu, g_object_ref(shell), g_object_unref);
}

}  // namespace

GtkMenuPresenter::GtkMenuPresenter(GtkApplication* app, App& shell, WindowLookup windows)
    : app_(app), shell_(shell), windows_(std::move(windows)) {}

GtkMenuPresenter::~GtkMenuPresenter() {
  remove_actions(installed_actions_);
  remove_actions(popup_actions_);
}

Status GtkMenuPresenter::install(std::shared_ptr<MenuNode> root) {
  installed_ = std::move(root);
  rebuild();
  return Status::success();
}

Status GtkMenuPresenter::popup(std::shared_ptr<MenuNode> root, const std::string& label) {
  auto window = windows_.find(label);
  if (!window || !window->web_view()) return Status::failure("window \"" + label + "\" not found");
  remove_actions(popup_actions_);
  GObjectPtr<GMenu> model(build(*root, popup_actions_));
  GtkWidget* menu = gtk_menu_new_from_model(G_MENU_MODEL(model.get()));
  gtk_menu_attach_to_widget(GTK_MENU(menu), GTK_WIDGET(window->web_view()), nullptr);
  g_signal_connect(menu, "deactivate", G_CALLBACK(on_popup_closed), nullptr);
  // A page call carries no input event, so the pointer is looked up here.
  GtkWidget* view = GTK_WIDGET(window->web_view());
  GdkWindow* area = gtk_widget_get_window(view);
  if (!area) return Status::failure("window \"" + label + "\" is not shown");
  GdkRectangle at{0, 0, 1, 1};
  GdkSeat* seat = gdk_display_get_default_seat(gtk_widget_get_display(view));
  GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
  if (pointer) gdk_window_get_device_position(area, pointer, &at.x, &at.y, nullptr);
  // GTK grabs the pointer for the menu on behalf of a triggering click.
  std::unique_ptr<GdkEvent, decltype(&gdk_event_free)> trigger(gdk_event_new(GDK_BUTTON_PRESS),
                                                               &gdk_event_free);
  trigger->button.window = GDK_WINDOW(g_object_ref(area));
  trigger->button.time = GDK_CURRENT_TIME;
  trigger->button.button = 3;
  if (pointer) gdk_event_set_device(trigger.get(), pointer);
  gtk_menu_popup_at_rect(GTK_MENU(menu), area, &at, GDK_GRAVITY_NORTH_WEST, GDK_GRAVITY_NORTH_WEST,
                         trigger.get());
  return Status::success();
}

void GtkMenuPresenter::changed() {
  if (installed_) rebuild();
  auto listeners = change_listeners_;
  for (auto& listener : listeners) listener();
}

GtkWidget* GtkMenuPresenter::build_gtk_menu(const MenuNode& root,
                                            std::vector<std::string>& actions) {
  remove_actions(actions);
  GObjectPtr<GMenu> model(build(root, actions));
  GtkWidget* menu = gtk_menu_new_from_model(G_MENU_MODEL(model.get()));
  // Outside the windows "app." actions are found only through this.
  gtk_widget_insert_action_group(menu, "app", G_ACTION_GROUP(app_));
  return menu;
}

void GtkMenuPresenter::add_change_listener(std::function<void()> listener) {
  change_listeners_.push_back(std::move(listener));
}

void GtkMenuPresenter::activate(MenuNode& node, GSimpleAction* action) {
  if (node.kind == MenuKind::kPredefined) return perform(node);
  activate_menu_node(shell_, node);
  if (node.kind == MenuKind::kCheck)
    g_simple_action_set_state(action, g_variant_new_boolean(node.checked));
}

void GtkMenuPresenter::rebuild() {
  remove_actions(installed_actions_);
  GObjectPtr<GMenu> model(build(*installed_, installed_actions_));
  gtk_application_set_menubar(app_, G_MENU_MODEL(model.get()));
}

void GtkMenuPresenter::remove_actions(std::vector<std::string>& names) {
  const char* none[] = {nullptr};
  for (const auto& name : names) {
    g_action_map_remove_action(G_ACTION_MAP(app_), name.c_str());
    gtk_application_set_accels_for_action(app_, ("app." + name).c_str(), none);
  }
  names.clear();
}

// A GMenu of the node's items; separators split it into sections.
GMenu* GtkMenuPresenter::build(const MenuNode& container, std::vector<std::string>& actions) {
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

void GtkMenuPresenter::append_item(GMenu* section, const std::shared_ptr<MenuNode>& node,
                                   std::vector<std::string>& actions) {
  std::string name = kActionPrefix + std::to_string(node->rid);
  GObjectPtr<GSimpleAction> action(
      node->kind == MenuKind::kCheck
          ? g_simple_action_new_stateful(name.c_str(), nullptr,
                                         g_variant_new_boolean(node->checked))
          : g_simple_action_new(name.c_str(), nullptr));
  g_simple_action_set_enabled(action.get(), node->enabled);
  g_signal_connect_data(
      action.get(), "activate", G_CALLBACK(on_activate), new ActionData{node, this},
      [](gpointer data, GClosure*) { delete static_cast<ActionData*>(data); }, GConnectFlags(0));
  g_action_map_add_action(G_ACTION_MAP(app_), G_ACTION(action.get()));
  actions.push_back(name);

  std::string detailed = "app." + name;
  GObjectPtr<GMenuItem> item(g_menu_item_new(node->text.c_str(), detailed.c_str()));
  if (auto image = std::dynamic_pointer_cast<ImageResource>(node->icon)) {
    GObjectPtr<GdkPixbuf> pixbuf(image->to_pixbuf());
    if (pixbuf) g_menu_item_set_icon(item.get(), G_ICON(pixbuf.get()));
  }
  g_menu_append_item(section, item.get());
  if (!node->accelerator) return;
  auto parsed = parse_accelerator(*node->accelerator);
  if (!parsed.ok()) return;
  auto accels = gtk_accelerators(parsed.value());
  std::vector<const char*> list;
  for (const auto& accel : accels) list.push_back(accel.c_str());
  list.push_back(nullptr);
  gtk_application_set_accels_for_action(app_, detailed.c_str(), list.data());
}

void GtkMenuPresenter::perform(const MenuNode& node) {
  if (node.predefined == PredefinedItem::kQuit) return shell_.quit();
  auto window = windows_.find(node.owner);
  if (!window || !window->gtk_window()) return;
  GtkWindow* gtk = window->gtk_window();
  WebKitWebView* view = window->web_view();
  auto edit = [view](EditingRole role) { perform_editing_role(view, role); };
  GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(gtk));
  const bool fullscreen = gdk && (gdk_window_get_state(gdk) & GDK_WINDOW_STATE_FULLSCREEN);
  switch (node.predefined) {
    case PredefinedItem::kUndo:
      return edit(EditingRole::kUndo);
    case PredefinedItem::kRedo:
      return edit(EditingRole::kRedo);
    case PredefinedItem::kCut:
      return edit(EditingRole::kCut);
    case PredefinedItem::kCopy:
      return edit(EditingRole::kCopy);
    case PredefinedItem::kPaste:
      return edit(EditingRole::kPaste);
    case PredefinedItem::kSelectAll:
      return edit(EditingRole::kSelectAll);
    case PredefinedItem::kMinimize:
      return gtk_window_iconify(gtk);
    case PredefinedItem::kMaximize:
      return gtk_window_is_maximized(gtk) ? gtk_window_unmaximize(gtk) : gtk_window_maximize(gtk);
    case PredefinedItem::kFullscreen:
      return fullscreen ? gtk_window_unfullscreen(gtk) : gtk_window_fullscreen(gtk);
    case PredefinedItem::kCloseWindow:
      return gtk_window_close(gtk);
    case PredefinedItem::kQuit:
    case PredefinedItem::kSeparator:
      return;
  }
}

}  // namespace ondrel::shell::gtk
