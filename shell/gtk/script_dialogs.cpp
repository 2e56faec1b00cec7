/*
 * Replaces the engine's alert, confirm and prompt boxes with GTK message dialogs. on_script_dialog
 * builds the box and keeps the held engine dialog, plus a prompt's entry, in a Pending attached to
 * the box. on_response writes the answer back and destroys the box, which frees the Pending.
 * Before-unload confirms are passed on untouched.
 */
#include "shell/gtk/script_dialogs.h"

#include <gtk/gtk.h>

#include <memory>

#include "shell/common/dialog_texts.h"
#include "shell/gtk/accessibility.h"
#include "shell/gtk/gobject_ptr.h"

namespace ondrel::shell::gtk {
namespace {

constexpr char kPendingKey[] = "ondrel-script-dialog";

// The engine's dialog, held until the user answers; closing it lets the page
// go on. Destroyed unanswered (its window went first), it is cancelled.
struct Pending {
  HeldScriptDialog dialog;
  GtkEntry* entry = nullptr;  // a prompt's text
};

void on_response(GtkDialog* box, gint response, gpointer) {
  // The Pending is looked up by key on the box instead of arriving as user data.
  auto* pending = static_cast<Pending*>(g_object_get_data(G_OBJECT(box), kPendingKey));
  // Any response other than OK, such as closing the box with Escape, counts as a refusal.
  const bool ok = response == GTK_RESPONSE_OK;
  switch (webkit_script_dialog_get_dialog_type(pending->dialog.get())) {
    case WEBKIT_SCRIPT_DIALOG_CONFIRM:
      webkit_script_dialog_confirm_set_confirmed(pending->dialog.get(), ok);
      break;
    case WEBKIT_SCRIPT_DIALOG_PROMPT:
      // Left unset, the engine answers the prompt with null, as on cancel.
      if (ok)
        webkit_script_dialog_prompt_set_text(pending->dialog.get(),
                                             gtk_entry_get_text(pending->entry));
      break;
    default:
      break;
  }
  // Destroying the box frees the Pending attached to it, and with it the held dialog.
  gtk_widget_destroy(GTK_WIDGET(box));
}

GtkEntry* add_prompt_entry(GtkMessageDialog* box, const char* initial) {
  GtkWidget* entry = gtk_entry_new();
  gtk_entry_set_text(GTK_ENTRY(entry), initial ? initial : "");
  // Return in the entry triggers the default OK response.
  gtk_entry_set_activates_default(GTK_ENTRY(entry), TRUE);
  GtkWidget* area = gtk_message_dialog_get_message_area(box);
  gtk_box_pack_start(GTK_BOX(area), entry, FALSE, FALSE, 0);
  return GTK_ENTRY(entry);
}

gboolean on_script_dialog(WebKitWebView* view, WebKitScriptDialog* dialog, gpointer) {
  const WebKitScriptDialogType type = webkit_script_dialog_get_dialog_type(dialog);
  // FALSE passes the dialog on to other handlers or the engine.
  if (type == WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM) return FALSE;  // the leave guard's
  GtkWidget* toplevel = gtk_widget_get_toplevel(GTK_WIDGET(view));
  GtkWidget* box = gtk_message_dialog_new(
      GTK_IS_WINDOW(toplevel) ? GTK_WINDOW(toplevel) : nullptr,
      GtkDialogFlags(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
      type == WEBKIT_SCRIPT_DIALOG_ALERT ? GTK_MESSAGE_INFO : GTK_MESSAGE_QUESTION,
      GTK_BUTTONS_NONE, "%s", webkit_script_dialog_get_message(dialog));
  // An alert shows only OK; confirm and prompt also get Cancel.
  if (type != WEBKIT_SCRIPT_DIALOG_ALERT)
    gtk_dialog_add_button(GTK_DIALOG(box), common::texts::kCancel, GTK_RESPONSE_CANCEL);
  gtk_dialog_add_button(GTK_DIALOG(box), common::texts::kOk, GTK_RESPONSE_OK);
  gtk_dialog_set_default_response(GTK_DIALOG(box), GTK_RESPONSE_OK);
  gtk_window_set_title(GTK_WINDOW(box), common::texts::kPageDialogTitle);
  name_message_box_for_screen_readers(box, common::texts::kPageDialogTitle);
  // The engine dialog is held before the box is shown, so it stays alive until the response
  // arrives.
  auto* pending = set_owned_data(box, kPendingKey,
                                 std::make_unique<Pending>(Pending{hold_script_dialog(dialog)}));
  // Only a prompt gets an entry, seeded with the page's default text or empty when there is none.
  if (type == WEBKIT_SCRIPT_DIALOG_PROMPT)
    pending->entry = add_prompt_entry(GTK_MESSAGE_DIALOG(box),
                                      webkit_script_dialog_prompt_get_default_text(dialog));
  g_signal_connect(box, "response", G_CALLBACK(on_response), nullptr);
  gtk_widget_show_all(box);
  // TRUE tells the engine the dialog is handled here, so it shows no box of its own.
  return TRUE;
}

}  // namespace

void answer_script_dialogs_natively(WebKitWebView* view) {
  g_signal_connect(view, "script-dialog", G_CALLBACK(on_script_dialog), nullptr);
}

}  // namespace ondrel::shell::gtk
