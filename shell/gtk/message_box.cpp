#include "shell/gtk/message_box.h"

namespace ondrel::shell::gtk {

GtkWidget* new_message_box(GtkWindow* owner, GtkMessageType type, GtkButtonsType buttons,
                           const std::string& message, const std::string& title) {
  GtkWidget* dialog = gtk_message_dialog_new(
      owner, GtkDialogFlags(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT), type, buttons, "%s",
      message.c_str());
  // Enter answers OK (or Yes), as in the browser's own dialogs.
  gtk_dialog_set_default_response(
      GTK_DIALOG(dialog), buttons == GTK_BUTTONS_YES_NO ? GTK_RESPONSE_YES : GTK_RESPONSE_OK);
  gtk_window_set_title(GTK_WINDOW(dialog), title.c_str());
  return dialog;
}

void show_error_notice(GtkWindow* owner, const std::string& message, const std::string& title) {
  GtkWidget* dialog = new_message_box(owner, GTK_MESSAGE_ERROR, GTK_BUTTONS_OK, message, title);
  g_signal_connect_swapped(dialog, "response", G_CALLBACK(gtk_widget_destroy), dialog);
  gtk_widget_show_all(dialog);
}

}  // namespace ondrel::shell::gtk
