#include "shell/gtk/key_order.h"

#include <webkit2/webkit2.h>

#include "shell/gtk/gobject_ptr.h"

namespace ondrel::shell::gtk {

namespace {

// Set on the window while its accelerators run for a key its page declined.
constexpr char kDeclinedKey[] = "ondrel-page-declined-key";

bool is_reserved_for_application(const GdkEventKey* event) {
  auto mods = event->state & gtk_accelerator_get_default_mod_mask();
  return mods == GDK_CONTROL_MASK && gdk_keyval_to_lower(event->keyval) == GDK_KEY_q;
}

gboolean on_key_press(GtkWidget* widget, GdkEventKey* event, gpointer) {
  auto* window = GTK_WINDOW(widget);
  if (is_reserved_for_application(event) && gtk_window_activate_key(window, event)) return TRUE;
  // Only a page goes first. Any other focus (the engine's own boxes inside the
  // view, an entry) keeps GTK's order, with Tab moving the focus.
  if (!WEBKIT_IS_WEB_VIEW(gtk_window_get_focus(window))) return FALSE;
  // WebKit takes the key, asks the page, and sends it here again when the
  // page did not consume it; that second pass declines and reaches the
  // accelerators. Returning FALSE would bounce the key between GTK and WebKit.
  if (!gtk_window_propagate_key_event(window, event)) {
    // Held: an accelerator may destroy the window.
    GObjectPtr<GtkWindow> held(GTK_WINDOW(g_object_ref(window)));
    g_object_set_data(G_OBJECT(window), kDeclinedKey, event);
    gtk_window_activate_key(window, event);
    g_object_set_data(G_OBJECT(window), kDeclinedKey, nullptr);
  }
  return TRUE;
}

}  // namespace

void install_page_first_key_order(GtkWindow* window) {
  g_signal_connect(window, "key-press-event", G_CALLBACK(on_key_press), nullptr);
}

bool page_declined_current_key(GtkWidget* widget) {
  GtkWidget* toplevel = gtk_widget_get_toplevel(widget);
  return GTK_IS_WINDOW(toplevel) && g_object_get_data(G_OBJECT(toplevel), kDeclinedKey) != nullptr;
}

}  // namespace ondrel::shell::gtk
