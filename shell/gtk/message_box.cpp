/*
 * Builds modal GTK message dialogs from the shared message kinds and button sets, and maps a
 * dialog's response back to an answer. Buttons are added one by one, in the order
 * message_box_buttons gives, each with the GTK response that matches its answer. show_error_notice
 * builds an error box with only an OK button, which destroys itself on any response, so no caller
 * has to wait for it.
 */
#include "shell/gtk/message_box.h"

#include "shell/gtk/accessibility.h"

namespace ondrel::shell::gtk {

namespace {

// GTK's responses for the buttons, as GTK's own button sets use them.
GtkResponseType response_of(common::MessageAnswer answer) {
  // kOk breaks out instead of returning, so the return after the switch also covers any value
  // outside the enum.
  switch (answer) {
    case common::MessageAnswer::kCancel:
      return GTK_RESPONSE_CANCEL;
    case common::MessageAnswer::kYes:
      return GTK_RESPONSE_YES;
    case common::MessageAnswer::kNo:
      return GTK_RESPONSE_NO;
    case common::MessageAnswer::kOk:
      break;
  }
  return GTK_RESPONSE_OK;
}

GtkMessageType message_type(common::MessageKind kind) {
  switch (kind) {
    case common::MessageKind::kWarning:
      return GTK_MESSAGE_WARNING;
    case common::MessageKind::kError:
      return GTK_MESSAGE_ERROR;
    case common::MessageKind::kInfo:
      break;
  }
  return GTK_MESSAGE_INFO;
}

}  // namespace

GtkWidget* new_message_box(GtkWindow* owner, common::MessageKind kind,
                           common::MessageButtons buttons, const std::string& message,
                           const std::string& title) {
  // GTK_BUTTONS_NONE is used because the buttons are added below. The message goes through "%s",
  // so a percent sign in it is shown as text and not read as a format.
  GtkWidget* dialog = gtk_message_dialog_new(
      owner, GtkDialogFlags(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT), message_type(kind),
      GTK_BUTTONS_NONE, "%s", message.c_str());
  // GTK's own buttons are labelled in the desktop's language.
  GtkResponseType default_response = GTK_RESPONSE_OK;
  for (const common::MessageBoxButton& button : common::message_box_buttons(buttons)) {
    // The default ends up as the response of the last button added, so Enter picks the last entry
    // of the set. If the set is empty, the default stays OK.
    default_response = response_of(button.answer);
    gtk_dialog_add_button(GTK_DIALOG(dialog), button.label, default_response);
  }
  gtk_dialog_set_default_response(GTK_DIALOG(dialog), default_response);
  gtk_window_set_title(GTK_WINDOW(dialog), title.c_str());
  name_message_box_for_screen_readers(dialog, title);
  return dialog;
}

// Any other response reads as Cancel. This includes GTK_RESPONSE_CANCEL and the delete-event
// response.
common::MessageAnswer answer_of(gint response) {
  switch (response) {
    case GTK_RESPONSE_OK:
      return common::MessageAnswer::kOk;
    case GTK_RESPONSE_YES:
      return common::MessageAnswer::kYes;
    case GTK_RESPONSE_NO:
      return common::MessageAnswer::kNo;
    default:
      return common::MessageAnswer::kCancel;  // Escape, the window closed
  }
}

void show_error_notice(GtkWindow* owner, const std::string& message, const std::string& title) {
  GtkWidget* dialog = new_message_box(owner, common::MessageKind::kError,
                                      common::MessageButtons::kOk, message, title);
  // The connection is swapped so that gtk_widget_destroy receives the dialog and not the response
  // id. Every response, including a closed window, destroys the dialog.
  g_signal_connect_swapped(dialog, "response", G_CALLBACK(gtk_widget_destroy), dialog);
  gtk_widget_show_all(dialog);
}

}  // namespace ondrel::shell::gtk
