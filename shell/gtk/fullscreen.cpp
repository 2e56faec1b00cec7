/*
 * Keeps the menu bar out of fullscreen windows and binds F11 to toggle fullscreen. The
 * window-state handler follows every change of the fullscreen flag, whatever caused it, and shows
 * the menu bar exactly when the flag is off. The F11 action only flips the flag, leaving the menu
 * bar to that handler.
 */
#include "shell/gtk/fullscreen.h"

#include "shell/gtk/key_order.h"

namespace ondrel::shell::gtk {
namespace {

gboolean on_window_state(GtkWidget* widget, GdkEventWindowState* event, gpointer) {
  if (event->changed_mask & GDK_WINDOW_STATE_FULLSCREEN)
    gtk_application_window_set_show_menubar(
        GTK_APPLICATION_WINDOW(widget),
        (event->new_window_state & GDK_WINDOW_STATE_FULLSCREEN) == 0);
  // FALSE lets other window-state handlers run as well.
  return FALSE;
}

void toggle_fullscreen(GtkApplication* app) {
  GtkWindow* window = gtk_application_get_active_window(app);
  // Acts only after the page declined the key, so a page that handles F11 itself keeps it.
  if (window == nullptr || !page_declined_current_key(GTK_WIDGET(window))) return;
  GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(window));
  // A window without a GdkWindow is treated as not fullscreen and is made fullscreen.
  if (gdk != nullptr && (gdk_window_get_state(gdk) & GDK_WINDOW_STATE_FULLSCREEN))
    gtk_window_unfullscreen(window);
  else
    gtk_window_fullscreen(window);
}

}  // namespace

void hide_menu_bar_while_fullscreen(GtkApplicationWindow* window) {
  g_signal_connect(window, "window-state-event", G_CALLBACK(on_window_state), nullptr);
}

void add_fullscreen_key(MenuActions& actions) {
  GtkApplication* app = actions.application();
  actions.replace("fullscreen-key", {{"toggle-fullscreen",
                                      [app](GSimpleAction*) { toggle_fullscreen(app); },
                                      true,
                                      std::nullopt,
                                      {"F11"}}});
}

}  // namespace ondrel::shell::gtk
