#include "shell/gtk/accessibility.h"

#include "shell/common/dialog_texts.h"

namespace ondrel::shell::gtk {

namespace {

// GTK 3 names the application's accessible root after the program name,
// whatever the display name; screen readers announce the application by it.
const char* display_name_of_root(AtkObject*) { return g_get_application_name(); }

}  // namespace

void set_application_display_name(const std::string& name) {
  // GLib warns when it is set twice; unset, it reads as the program name.
  const char* current = g_get_application_name();
  if (!name.empty() && (current == nullptr || current != name))
    g_set_application_name(name.c_str());
  if (AtkObject* root = atk_get_root()) ATK_OBJECT_GET_CLASS(root)->get_name = display_name_of_root;
}

void name_web_view_for_screen_readers(WebKitWebView* view) {
  AtkObject* accessible = gtk_widget_get_accessible(GTK_WIDGET(view));
  if (accessible) atk_object_set_name(accessible, common::texts::kWebViewName);
}

void name_message_box_for_screen_readers(GtkWidget* dialog, const std::string& title) {
  AtkObject* accessible = gtk_widget_get_accessible(dialog);
  if (accessible) atk_object_set_name(accessible, title.c_str());
}

}  // namespace ondrel::shell::gtk
