/*
 * Carries out a menu item's role on a GTK window. Quit and About act even with no window; every
 * other role needs one. Editing roles go to the window's active web view, which is the focused
 * widget if it is a web view, or else the first web view found by a depth-first search of the
 * window's containers. Close and Minimize act directly, while Maximize and Fullscreen toggle the
 * window's current state.
 */
#include "shell/gtk/menu_roles_gtk.h"

#include <webkit2/webkit2.h>

#include <memory>
#include <string>

#include "core/glib_ptr.h"
#include "shell/gtk/page_editing.h"

namespace ondrel::shell::gtk {
namespace {

// Searches depth-first in child order and returns the first web view found; a widget that is
// neither a web view nor a container ends its branch with null.
WebKitWebView* find_web_view(GtkWidget* widget) {
  if (WEBKIT_IS_WEB_VIEW(widget)) return WEBKIT_WEB_VIEW(widget);
  if (!GTK_IS_CONTAINER(widget)) return nullptr;
  core::ListPtr children(gtk_container_get_children(GTK_CONTAINER(widget)));
  for (GList* l = children.get(); l != nullptr; l = l->next) {
    if (auto* view = find_web_view(GTK_WIDGET(l->data))) return view;
  }
  return nullptr;
}

// The web view the user works in: the focused one, else the window's first.
WebKitWebView* active_web_view(GtkWindow* window) {
  if (window == nullptr) return nullptr;
  GtkWidget* focus = gtk_window_get_focus(window);
  if (focus != nullptr && WEBKIT_IS_WEB_VIEW(focus)) return WEBKIT_WEB_VIEW(focus);
  return find_web_view(GTK_WIDGET(window));
}

void show_about(GtkWindow* parent, const std::optional<AboutMetadata>& about) {
  // Only the name and version are ours; GTK fills the rest of its panel.
  std::string name = about ? about->name : std::string();
  std::string version = about ? about->version : std::string();
  gtk_show_about_dialog(parent, "program-name", name.empty() ? nullptr : name.c_str(), "version",
                        version.empty() ? nullptr : version.c_str(), nullptr);
}

// A window that is not yet realized has no GdkWindow, so it counts as not fullscreen, and
// Fullscreen will then fullscreen it.
bool is_fullscreen(GtkWindow* window) {
  GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(window));
  return gdk != nullptr && (gdk_window_get_state(gdk) & GDK_WINDOW_STATE_FULLSCREEN);
}

}  // namespace

void perform_role(const RoleItem& item, GtkWindow* window, const std::function<void()>& quit) {
  // Quit and About are checked before the null-window return, so they still work when no window is
  // open.
  if (item.role == MenuRole::kQuit) return quit();
  if (item.role == MenuRole::kAbout) return show_about(window, item.about);
  if (window == nullptr) return;
  if (is_editing_role(item.role)) return perform_editing_role(active_web_view(window), item.role);
  switch (item.role) {
    case MenuRole::kCloseWindow:
      return gtk_window_close(window);
    case MenuRole::kMinimize:
      return gtk_window_iconify(window);
    case MenuRole::kMaximize:
      // This toggles the state: a maximized window is restored, and any other window is maximized.
      return gtk_window_is_maximized(window) ? gtk_window_unmaximize(window)
                                             : gtk_window_maximize(window);
    case MenuRole::kFullscreen:
      return is_fullscreen(window) ? gtk_window_unfullscreen(window)
                                   : gtk_window_fullscreen(window);
    default:
      return;
  }
}

}  // namespace ondrel::shell::gtk
