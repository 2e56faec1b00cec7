/*
 * Turns a page's request for a new window into a popup view that shares the opener's process and
 * settings, shown in a transient window of its own. open_popups_in_windows attaches an Opener
 * owning the PrepareView to the view's "create" signal. on_create builds the related view,
 * prepares it, wires its own popups the same way and waits for "ready-to-show". on_ready_to_show
 * then makes the window, sizes it and titles it from the page.
 */
#include "shell/gtk/popups.h"

#include <algorithm>
#include <memory>

#include "shell/gtk/gobject_ptr.h"
#include "shell/gtk/leave_guard.h"
#include "shell/gtk/monitor_workarea.h"

namespace ondrel::shell::gtk {
namespace {

// Without sizes from the page, a popup opens at a size a sign-in page fits.
constexpr int kDefaultWidth = 800;
constexpr int kDefaultHeight = 600;
// No popup is made narrower or shorter than this, even when the page asks for less.
constexpr int kSmallest = 100;

struct Opener {
  PrepareView prepare;
};

void on_title_changed(WebKitWebView* view, GParamSpec*, gpointer window) {
  const char* title = webkit_web_view_get_title(view);
  // An empty or missing page title falls back to the application name.
  gtk_window_set_title(GTK_WINDOW(window), title && *title ? title : g_get_application_name());
}

void on_ready_to_show(WebKitWebView* view, gpointer owner_data) {
  auto* owner = GTK_WINDOW(owner_data);
  GtkWindow* window = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
  gtk_window_set_transient_for(window, owner);
  gtk_window_set_destroy_with_parent(window, TRUE);
  gtk_window_set_position(window, GTK_WIN_POS_CENTER_ON_PARENT);

  GdkRectangle asked{};
  webkit_window_properties_get_geometry(webkit_web_view_get_window_properties(view), &asked);
  const GdkRectangle area =
      monitor_workarea(GTK_WIDGET(owner)).value_or(GdkRectangle{0, 0, 1920, 1080});
  const int width = asked.width > 0 ? asked.width : kDefaultWidth;
  const int height = asked.height > 0 ? asked.height : kDefaultHeight;
  // For example, a page asking for 3000 by 50 on a 1920 by 1080 area gets 1920 by 100; the inner
  // max keeps clamp's upper bound at least kSmallest on a tiny area.
  gtk_window_set_default_size(window, std::clamp(width, kSmallest, std::max(kSmallest, area.width)),
                              std::clamp(height, kSmallest, std::max(kSmallest, area.height)));

  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
  on_title_changed(view, nullptr, window);
  // g_signal_connect_object drops this handler when the window is finalized, so title changes
  // never reach a window that is gone.
  g_signal_connect_object(view, "notify::title", G_CALLBACK(on_title_changed), window,
                          GConnectFlags(0));
  ask_page_before_closing(window, view, /*page_may_close=*/true);
  gtk_widget_show_all(GTK_WIDGET(window));
  gtk_widget_grab_focus(GTK_WIDGET(view));
}

GtkWidget* on_create(WebKitWebView* view, WebKitNavigationAction*, gpointer data) {
  auto& opener = *static_cast<Opener*>(data);
  GtkWidget* owner = gtk_widget_get_toplevel(GTK_WIDGET(view));
  // With no window above the view, nothing is created and the engine gets no popup.
  if (!GTK_IS_WINDOW(owner)) return nullptr;
  // Its own, empty content manager. The engine still runs the opener's page
  // scripts in it; the bridge refuses them for want of the window key.
  GObjectPtr<WebKitUserContentManager> no_scripts(webkit_user_content_manager_new());
  auto* popup = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "related-view", view, "settings",
                                             webkit_web_view_get_settings(view),
                                             "user-content-manager", no_scripts.get(), nullptr));
  opener.prepare(popup);
  // Popups of this popup get the same preparing, at any depth.
  open_popups_in_windows(popup, opener.prepare);
  g_signal_connect_object(popup, "ready-to-show", G_CALLBACK(on_ready_to_show), owner,
                          GConnectFlags(0));
  return GTK_WIDGET(popup);
}

}  // namespace

void open_popups_in_windows(WebKitWebView* view, PrepareView prepare) {
  connect_owning(view, "create", G_CALLBACK(on_create),
                 std::make_unique<Opener>(Opener{std::move(prepare)}));
}

}  // namespace ondrel::shell::gtk
