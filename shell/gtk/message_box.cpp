#include "shell/gtk/message_box.h"

#include "shell/common/dialog_texts.h"
#include "shell/gtk/accessibility.h"

namespace ondrel::shell::gtk {

namespace {

// GTK's own buttons are labelled in the desktop's language; these are Korean
// everywhere, in GTK's order and with its responses.
void add_korean_buttons(GtkDialog* dialog, GtkButtonsType buttons) {
  switch (buttons) {
    case GTK_BUTTONS_OK_CANCEL:
      gtk_dialog_add_button(dialog, texts::kMessageBox.cancel, GTK_RESPONSE_CANCEL);
      gtk_dialog_add_button(dialog, texts::kMessageBox.ok, GTK_RESPONSE_OK);
      break;
    case GTK_BUTTONS_YES_NO:
      gtk_dialog_add_button(dialog, texts::kMessageBox.no, GTK_RESPONSE_NO);
      gtk_dialog_add_button(dialog, texts::kMessageBox.yes, GTK_RESPONSE_YES);
      break;
    default:
      gtk_dialog_add_button(dialog, texts::kMessageBox.ok, GTK_RESPONSE_OK);
      break;
  }
}

}  // namespace

GtkWidget* new_message_box(GtkWindow* owner, GtkMessageType type, GtkButtonsType buttons,
                           const std::string& message, const std::string& title) {
  GtkWidget* dialog = gtk_message_dialog_new(
      owner, GtkDialogFlags(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT), type,
      GTK_BUTTONS_NONE, "%s", message.c_str());
  add_korean_buttons(GTK_DIALOG(dialog), buttons);
  // Enter answers OK (or Yes), as in the browser's own dialogs.
  gtk_dialog_set_default_response(
      GTK_DIALOG(dialog), buttons == GTK_BUTTONS_YES_NO ? GTK_RESPONSE_YES : GTK_RESPONSE_OK);
  gtk_window_set_title(GTK_WINDOW(dialog), title.c_str());
  name_message_box_for_screen_readers(dialog, title);
  return dialog;
}

void show_error_notice(GtkWindow* owner, const std::string& message, const std::string& title) {
  GtkWidget* dialog = new_message_box(owner, GTK_MESSAGE_ERROR, GTK_BUTTONS_OK, message, title);
  g_signal_connect_swapped(dialog, "response", G_CALLBACK(gtk_widget_destroy), dialog);
  gtk_widget_show_all(dialog);
}

}  // namespace ondrel::shell::gtk
