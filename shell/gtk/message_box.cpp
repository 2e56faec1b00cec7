#include "shell/gtk/message_box.h"

#include "shell/gtk/accessibility.h"

namespace ondrel::shell::gtk {

namespace {

// GTK's responses for the buttons, as GTK's own button sets use them.
GtkResponseType response_of(MessageAnswer answer) {
  switch (answer) {
    case MessageAnswer::kCancel:
      return GTK_RESPONSE_CANCEL;
    case MessageAnswer::kYes:
      return GTK_RESPONSE_YES;
    case MessageAnswer::kNo:
      return GTK_RESPONSE_NO;
    case MessageAnswer::kOk:
      break;
  }
  return GTK_RESPONSE_OK;
}

GtkMessageType message_type(MessageKind kind) {
  switch (kind) {
    case MessageKind::kWarning:
      return GTK_MESSAGE_WARNING;
    case MessageKind::kError:
      return GTK_MESSAGE_ERROR;
    case MessageKind::kInfo:
      break;
  }
  return GTK_MESSAGE_INFO;
}

}  // namespace

GtkWidget* new_message_box(GtkWindow* owner, MessageKind kind, MessageButtons buttons,
                           const std::string& message, const std::string& title) {
  GtkWidget* dialog = gtk_message_dialog_new(
      owner, GtkDialogFlags(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT), message_type(kind),
      GTK_BUTTONS_NONE, "%s", message.c_str());
  // GTK's own buttons are labelled in the desktop's language.
  GtkResponseType default_response = GTK_RESPONSE_OK;
  for (const MessageBoxButton& button : message_box_buttons(buttons)) {
    default_response = response_of(button.answer);
    gtk_dialog_add_button(GTK_DIALOG(dialog), button.label, default_response);
  }
  gtk_dialog_set_default_response(GTK_DIALOG(dialog), default_response);
  gtk_window_set_title(GTK_WINDOW(dialog), title.c_str());
  name_message_box_for_screen_readers(dialog, title);
  return dialog;
}

MessageAnswer answer_of(gint response) {
  switch (response) {
    case GTK_RESPONSE_OK:
      return MessageAnswer::kOk;
    case GTK_RESPONSE_YES:
      return MessageAnswer::kYes;
    case GTK_RESPONSE_NO:
      return MessageAnswer::kNo;
    default:
      return MessageAnswer::kCancel;  // Escape, the window closed
  }
}

void show_error_notice(GtkWindow* owner, const std::string& message, const std::string& title) {
  GtkWidget* dialog =
      new_message_box(owner, MessageKind::kError, MessageButtons::kOk, message, title);
  g_signal_connect_swapped(dialog, "response", G_CALLBACK(gtk_widget_destroy), dialog);
  gtk_widget_show_all(dialog);
}

}  // namespace ondrel::shell::gtk
