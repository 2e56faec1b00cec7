/*
 * Shows page menus through GTK. install builds the application menu bar, popup shows a context
 * menu at the pointer over a window's web view, and build_gtk_menu makes a free-standing GtkMenu
 * for tray icons. Every build first calls track, which records each node of the tree by rid as a
 * weak pointer in shown_. When an item is chosen, activate looks its rid up there, so items of a
 * tree that has been freed do nothing. Actions live in MenuActions under one group per menu
 * ("page-bar", "page-popup" or the tray's name), and each build replaces its group. changed()
 * rebuilds the installed bar and then runs the change listeners.
 */
#include "shell/gtk/facilities/menu_presenter.h"

#include <memory>

#include "core/diagnostic.h"
#include "shell/gtk/gobject_ptr.h"

namespace ondrel::shell::gtk {
namespace {

constexpr char kPrefix[] = "page";
constexpr char kBarGroup[] = "page-bar";
constexpr char kPopupGroup[] = "page-popup";

// The menu pointer carries the reference taken in on_popup_closed; g_object_unref, given as the
// idle's destroy notify, drops it after this runs.
gboolean destroy_menu(gpointer menu) {
  gtk_widget_destroy(GTK_WIDGET(menu));
  return G_SOURCE_REMOVE;
}

// The extra reference keeps the menu object valid until the idle callback runs, even if something
// else destroys it first.
void on_popup_closed(GtkMenuShell* shell, gpointer) {
  // After the chosen item (if any) ran.
  g_idle_add_full(G_PRIORITY_DEFAULT_IDLE, destroy_menu, g_object_ref(shell), g_object_unref);
}

}  // namespace

// The command target captures this, so a chosen item is resolved through this presenter's shown_.
// The window target copies the find function and does not go through the presenter.
GtkMenuPresenter::GtkMenuPresenter(MenuActions& actions, App& shell, WindowLookup windows)
    : actions_(actions), shell_(shell), windows_(std::move(windows)) {
  auto targets = std::make_shared<MenuTargets>();
  targets->prefix = kPrefix;
  targets->command = [this](const std::string& rid, GSimpleAction* action) {
    activate(rid, action);
  };
  targets->window = [lookup = windows_.find](const std::string& label) -> GtkWindow* {
    auto window = lookup(label);
    return window ? window->gtk_window() : nullptr;
  };
  targets->quit = [&shell] { shell.quit(); };
  targets_ = std::move(targets);
}

// Only the bar and popup groups are removed here; groups built by build_gtk_menu are left to
// remove_group.
GtkMenuPresenter::~GtkMenuPresenter() {
  actions_.remove(kBarGroup);
  actions_.remove(kPopupGroup);
}

// track runs before building, so even a failed build leaves its nodes recorded. On failure
// installed_ and the shown bar stay as they were. installed_ keeps the root alive so changed() can
// build it again.
Status GtkMenuPresenter::install(std::shared_ptr<facilities::MenuNode> root) {
  track(*root);
  auto built = build_menu_bar(actions_.application(), facilities::menu_entries(*root), targets_);
  if (!built.ok()) return Status::failure(built.message());
  installed_ = std::move(root);
  install_menu_bar(actions_, kBarGroup, std::move(built.value()));
  return Status::success();
}

// Fails for an unknown window, a window without a web view, or a view that is not realized yet (it
// has no GdkWindow).
Status GtkMenuPresenter::popup(std::shared_ptr<facilities::MenuNode> root,
                               const std::string& label) {
  auto window = windows_.find(label);
  if (!window || !window->web_view()) return Status::failure("window \"" + label + "\" not found");
  GtkWidget* view = GTK_WIDGET(window->web_view());
  GdkWindow* area = gtk_widget_get_window(view);
  if (!area) return Status::failure("window \"" + label + "\" is not shown");
  auto built = build(*root);
  if (!built.ok()) return Status::failure(built.message());
  // Each popup replaces the previous popup's actions, so only the newest popup's items act.
  actions_.replace(kPopupGroup, std::move(built.value().actions));
  GtkWidget* menu = gtk_menu_new_from_model(G_MENU_MODEL(built.value().model.get()));
  gtk_menu_attach_to_widget(GTK_MENU(menu), view, nullptr);
  g_signal_connect(menu, "deactivate", G_CALLBACK(on_popup_closed), nullptr);
  // A page call carries no input event, so the pointer is looked up here.
  GdkRectangle at{0, 0, 1, 1};
  GdkSeat* seat = gdk_display_get_default_seat(gtk_widget_get_display(view));
  GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
  if (pointer) gdk_window_get_device_position(area, pointer, &at.x, &at.y, nullptr);
  // GTK grabs the pointer for the menu on behalf of a triggering click.
  EventPtr trigger(gdk_event_new(GDK_BUTTON_PRESS));
  // Freeing a GdkEvent unrefs its window, so the event needs its own reference; EventPtr frees the
  // event when popup returns. Button 3 is the secondary button.
  trigger->button.window = GDK_WINDOW(g_object_ref(area));
  trigger->button.time = GDK_CURRENT_TIME;
  trigger->button.button = 3;
  if (pointer) gdk_event_set_device(trigger.get(), pointer);
  gtk_menu_popup_at_rect(GTK_MENU(menu), area, &at, GDK_GRAVITY_NORTH_WEST, GDK_GRAVITY_NORTH_WEST,
                         trigger.get());
  return Status::success();
}

// If rebuilding fails, the old bar stays and the failure is only written as a diagnostic.
void GtkMenuPresenter::changed() {
  if (installed_) {
    // The bar the page installed stays shown as it was.
    auto shown = install(installed_);
    if (!shown.ok()) core::write_diagnostic("page menu bar not updated", shown.message());
  }
  // The listeners are iterated over a copy, so a listener that adds another listener cannot
  // invalidate the loop.
  auto listeners = change_listeners_;
  for (auto& listener : listeners) listener();
}

// Never returns null. A failed build removes the group and returns an empty menu, so a stale tray
// menu does not keep old actions.
GtkWidget* GtkMenuPresenter::build_gtk_menu(const facilities::MenuNode& root,
                                            const std::string& group) {
  auto built = build(root);
  if (!built.ok()) {
    actions_.remove(group);
    return gtk_menu_new();
  }
  actions_.replace(group, std::move(built.value().actions));
  GtkWidget* menu = gtk_menu_new_from_model(G_MENU_MODEL(built.value().model.get()));
  // Outside the windows "app." actions are found only through this.
  gtk_widget_insert_action_group(menu, "app", G_ACTION_GROUP(actions_.application()));
  return menu;
}

void GtkMenuPresenter::add_change_listener(std::function<void()> listener) {
  change_listeners_.push_back(std::move(listener));
}

Result<BuiltMenu> GtkMenuPresenter::build(const facilities::MenuNode& root) {
  track(root);
  return build_menu(actions_.application(), facilities::menu_entries(root), targets_);
}

// Expired entries are pruned on each build, so shown_ does not keep growing with freed menus.
void GtkMenuPresenter::track(const facilities::MenuNode& root) {
  std::erase_if(shown_, [](const auto& entry) { return entry.second.expired(); });
  remember(root);
}

// Depth-first over every level of the tree. Keys are the decimal text of rid, the form activate
// receives; a repeated rid keeps the last node seen.
void GtkMenuPresenter::remember(const facilities::MenuNode& container) {
  for (const auto& node : container.items) {
    shown_[std::to_string(node->rid)] = node;
    remember(*node);
  }
}

// An unknown rid or a freed node is ignored. For check items, the action's state is set after
// activation, so GTK's check mark shows node->checked as the activation left it.
void GtkMenuPresenter::activate(const std::string& rid, GSimpleAction* action) {
  auto it = shown_.find(rid);
  auto node = it != shown_.end() ? it->second.lock() : nullptr;
  if (!node) return;
  facilities::activate_menu_node(shell_, *node);
  if (node->kind == facilities::MenuKind::kCheck)
    g_simple_action_set_state(action, g_variant_new_boolean(node->checked));
}

}  // namespace ondrel::shell::gtk
