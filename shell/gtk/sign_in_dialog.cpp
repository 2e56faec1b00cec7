/*
 * Answers a web view's HTTP authentication requests with a GTK dialog asking for user name and
 * password. on_authenticate skips certificate and trust requests, builds the dialog and attaches a
 * Pending holding a reference to the request. It then connects the dialog's response and the
 * request's cancellation. Either path marks the Pending answered and destroys the dialog.
 * Pending's destructor disconnects the cancellation handler and cancels any request still
 * unanswered.
 */
#include "shell/gtk/sign_in_dialog.h"

#include <gtk/gtk.h>

#include <memory>
#include <string>
#include <string_view>

#include "shell/common/dialog_texts.h"
#include "shell/gtk/accessibility.h"
#include "shell/gtk/gobject_ptr.h"

namespace ondrel::shell::gtk {
namespace {

constexpr char kPendingKey[] = "ondrel-sign-in";

// Replaces only the first occurrence of `field`, and a pattern without it comes back unchanged;
// for example ("Sign in to {host}", "{host}", "intranet") gives "Sign in to intranet".
std::string filled(std::string_view pattern, std::string_view field, std::string_view value) {
  std::string text(pattern);
  if (auto at = text.find(field); at != std::string::npos) text.replace(at, field.size(), value);
  return text;
}

// The engine's request, held until the user answers; destroyed unanswered
// (its window went first) it is cancelled.
struct Pending {
  GObjectPtr<WebKitAuthenticationRequest> request;
  GtkEntry* user = nullptr;
  GtkEntry* password = nullptr;
  // Set by both answering paths, so the destructor does not cancel a request already settled.
  bool answered = false;
  gulong cancelled_handler = 0;
  ~Pending() {
    // Disconnecting before cancelling keeps on_request_cancelled from running for a dialog already
    // being destroyed.
    g_signal_handler_disconnect(request.get(), cancelled_handler);
    if (!answered) webkit_authentication_request_cancel(request.get());
  }
};

Pending* pending_of(GtkWidget* dialog) {
  return static_cast<Pending*>(g_object_get_data(G_OBJECT(dialog), kPendingKey));
}

void on_response(GtkDialog* dialog, gint response, gpointer) {
  Pending& pending = *pending_of(GTK_WIDGET(dialog));
  // Marked before branching, so a Cancel is not cancelled a second time by the destructor.
  pending.answered = true;
  if (response == GTK_RESPONSE_OK) {
    using CredentialPtr = std::unique_ptr<WebKitCredential, core::FreeWith<webkit_credential_free>>;
    CredentialPtr credential(webkit_credential_new(gtk_entry_get_text(pending.user),
                                                   gtk_entry_get_text(pending.password),
                                                   WEBKIT_CREDENTIAL_PERSISTENCE_FOR_SESSION));
    webkit_authentication_request_authenticate(pending.request.get(), credential.get());
  } else {
    webkit_authentication_request_cancel(pending.request.get());
  }
  gtk_widget_destroy(GTK_WIDGET(dialog));
}

// The engine gave up on the request (the page went away): so does the dialog.
void on_request_cancelled(WebKitAuthenticationRequest*, gpointer dialog) {
  // Marked answered so the destructor does not cancel a request the engine already dropped.
  pending_of(GTK_WIDGET(dialog))->answered = true;
  gtk_widget_destroy(GTK_WIDGET(dialog));
}

GtkWidget* add_label(GtkGrid* grid, const std::string& text, int row) {
  GtkWidget* label = gtk_label_new(text.c_str());
  gtk_label_set_line_wrap(GTK_LABEL(label), TRUE);
  // Long host or realm texts wrap at about 48 characters instead of widening the dialog.
  gtk_label_set_max_width_chars(GTK_LABEL(label), 48);
  gtk_label_set_xalign(GTK_LABEL(label), 0);
  // Spans both grid columns, over the captions and the entries.
  gtk_grid_attach(grid, label, 0, row, 2, 1);
  return label;
}

GtkEntry* add_field(GtkGrid* grid, const char* caption, int row) {
  GtkWidget* entry = gtk_entry_new();
  // Return in either field signs in, since OK is the default response.
  gtk_entry_set_activates_default(GTK_ENTRY(entry), TRUE);
  gtk_widget_set_hexpand(entry, TRUE);
  GtkWidget* label = gtk_label_new_with_mnemonic(caption);
  gtk_label_set_mnemonic_widget(GTK_LABEL(label), entry);
  // Captions align right, against their entries.
  gtk_label_set_xalign(GTK_LABEL(label), 1);
  gtk_grid_attach(grid, label, 0, row, 1, 1);
  gtk_grid_attach(grid, entry, 1, row, 1, 1);
  return GTK_ENTRY(entry);
}

GtkWidget* new_sign_in_dialog(GtkWindow* owner, WebKitAuthenticationRequest* request,
                              Pending& pending) {
  const auto& words = common::texts::kSignIn;
  GtkWidget* dialog = gtk_dialog_new_with_buttons(
      words.title, owner, GtkDialogFlags(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
      words.cancel, GTK_RESPONSE_CANCEL, words.sign_in, GTK_RESPONSE_OK, nullptr);
  gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK);
  gtk_window_set_resizable(GTK_WINDOW(dialog), FALSE);
  name_message_box_for_screen_readers(dialog, words.title);

  auto* grid = GTK_GRID(gtk_grid_new());
  gtk_grid_set_row_spacing(grid, 8);
  gtk_grid_set_column_spacing(grid, 12);
  gtk_container_set_border_width(GTK_CONTAINER(grid), 12);
  int row = 0;
  const char* host = webkit_authentication_request_get_host(request);
  add_label(grid, filled(words.message, "{host}", host ? host : ""), row++);
  const char* realm = webkit_authentication_request_get_realm(request);
  // The realm line appears only for a non-empty realm, and a retry adds one more line; `row`
  // counts the lines so the fields go below them.
  if (realm && *realm) add_label(grid, filled(words.realm, "{realm}", realm), row++);
  if (webkit_authentication_request_is_retry(request)) add_label(grid, words.retry, row++);
  pending.user = add_field(grid, words.user_name, row++);
  pending.password = add_field(grid, words.password, row++);
  gtk_entry_set_visibility(pending.password, FALSE);
  gtk_entry_set_input_purpose(pending.password, GTK_INPUT_PURPOSE_PASSWORD);
  using CredentialPtr = std::unique_ptr<WebKitCredential, core::FreeWith<webkit_credential_free>>;
  // Only the proposed user name is filled in; the password field stays empty.
  CredentialPtr proposed(webkit_authentication_request_get_proposed_credential(request));
  if (proposed && webkit_credential_get_username(proposed.get()))
    gtk_entry_set_text(pending.user, webkit_credential_get_username(proposed.get()));
  gtk_container_add(GTK_CONTAINER(gtk_dialog_get_content_area(GTK_DIALOG(dialog))),
                    GTK_WIDGET(grid));
  return dialog;
}

// Certificate, PIN and server-trust requests make on_authenticate return FALSE, leaving them to
// the engine.
bool asks_for_password(WebKitAuthenticationRequest* request) {
  switch (webkit_authentication_request_get_scheme(request)) {
    case WEBKIT_AUTHENTICATION_SCHEME_CLIENT_CERTIFICATE_REQUESTED:
    case WEBKIT_AUTHENTICATION_SCHEME_CLIENT_CERTIFICATE_PIN_REQUESTED:
    case WEBKIT_AUTHENTICATION_SCHEME_SERVER_TRUST_EVALUATION_REQUESTED:
      return false;
    default:
      return true;
  }
}

gboolean on_authenticate(WebKitWebView* view, WebKitAuthenticationRequest* request, gpointer) {
  if (!asks_for_password(request)) return FALSE;
  GtkWidget* toplevel = gtk_widget_get_toplevel(GTK_WIDGET(view));
  auto owned = std::make_unique<Pending>();
  owned->request =
      GObjectPtr<WebKitAuthenticationRequest>(WEBKIT_AUTHENTICATION_REQUEST(g_object_ref(request)));
  GtkWidget* dialog =
      new_sign_in_dialog(GTK_IS_WINDOW(toplevel) ? GTK_WINDOW(toplevel) : nullptr, request, *owned);
  // The Pending moves into the dialog's data; `owned` is empty after this, so later uses go
  // through `pending`.
  Pending* pending = set_owned_data(dialog, kPendingKey, std::move(owned));
  pending->cancelled_handler =
      g_signal_connect(request, "cancelled", G_CALLBACK(on_request_cancelled), dialog);
  g_signal_connect(dialog, "response", G_CALLBACK(on_response), nullptr);
  gtk_widget_show_all(dialog);
  // Focus starts in the user name field.
  gtk_widget_grab_focus(GTK_WIDGET(pending->user));
  return TRUE;
}

}  // namespace

void ask_sign_in_natively(WebKitWebView* view) {
  g_signal_connect(view, "authenticate", G_CALLBACK(on_authenticate), nullptr);
}

}  // namespace ondrel::shell::gtk
