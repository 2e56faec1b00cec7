// dialog:message — a native message dialog over the calling window. It does
// not block: the answer comes with the dialog's "response" signal.
#include <gtk/gtk.h>

#include <memory>

#include "shell/facilities/facility_args.h"
#include "shell/facilities/operations.h"
#include "shell/gtk/facilities/gtk_facilities.h"
#include "shell/gtk/gobject_ptr.h"
#include "shell/gtk/message_box.h"

namespace ondrel::shell::gtk {
namespace {

// Lives as long as the dialog widget; a dialog destroyed without an answer
// (its window closed under it) drops the reply, which rejects the call.
struct Shown {
  // Moved in from the call and resolved at most once, in on_response.
  Reply reply;
};

// OK and Yes resolve true. Cancel, No and closing the box (GTK_RESPONSE_DELETE_EVENT) resolve
// false. The reply is resolved before destroying the dialog, because destroy runs on_destroy,
// which frees `shown`.
void on_response(GtkDialog* dialog, gint response, gpointer data) {
  auto* shown = static_cast<Shown*>(data);
  shown->reply.resolve(json_bool(response == GTK_RESPONSE_OK || response == GTK_RESPONSE_YES));
  gtk_widget_destroy(GTK_WIDGET(dialog));
}

// Connected to "destroy", so Shown is freed however the dialog goes away, answered or not.
void on_destroy(GtkWidget*, gpointer data) { delete_owned<Shown>(data); }

// A missing kind means "info"; any other text than the three listed fails with a message naming
// them.
Result<GtkMessageType> message_type(const std::optional<std::string>& kind) {
  if (!kind || *kind == "info") return GTK_MESSAGE_INFO;
  if (*kind == "warning") return GTK_MESSAGE_WARNING;
  if (*kind == "error") return GTK_MESSAGE_ERROR;
  return Result<GtkMessageType>::failure("unknown kind \"" + *kind +
                                         "\": use \"info\", \"warning\" or \"error\"");
}

// A missing value means a single OK button; unknown text fails the same way as kind.
Result<GtkButtonsType> buttons_type(const std::optional<std::string>& buttons) {
  if (!buttons || *buttons == "ok") return GTK_BUTTONS_OK;
  if (*buttons == "ok_cancel") return GTK_BUTTONS_OK_CANCEL;
  if (*buttons == "yes_no") return GTK_BUTTONS_YES_NO;
  return Result<GtkButtonsType>::failure("unknown buttons \"" + *buttons +
                                         "\": use \"ok\", \"ok_cancel\" or \"yes_no\"");
}

}  // namespace

void add_message_dialog_operation(FacilityDispatcher& d, const WindowLookup& windows) {
  // The arguments are checked in order, and the first bad one rejects the call before any dialog
  // exists. The title falls back to the configured product name.
  d.add("dialog:message", [windows](FacilityContext& c, CommandCall& call) {
    FacilityArgs args(call.name, call.args);
    auto message = args.string("message");
    if (!message.ok()) return call.reply.reject(message.message());
    auto title = args.optional_string("title");
    if (!title.ok()) return call.reply.reject(title.message());
    auto kind = args.optional_string("kind");
    if (!kind.ok()) return call.reply.reject(kind.message());
    auto buttons = args.optional_string("buttons");
    if (!buttons.ok()) return call.reply.reject(buttons.message());
    auto type = message_type(kind.value());
    if (!type.ok()) return call.reply.reject(type.message());
    auto button_set = buttons_type(buttons.value());
    if (!button_set.ok()) return call.reply.reject(button_set.message());

    // An unknown calling window gives a null owner, and the box is shown without a parent.
    auto parent = windows.find(call.window_label);
    GtkWindow* owner = parent ? parent->gtk_window() : nullptr;
    GtkWidget* dialog = new_message_box(owner, type.value(), button_set.value(), message.value(),
                                        title.value().value_or(c.config.product_name));
    // The pointer is given to the destroy handler before release() hands ownership over; from then
    // on the dialog's destroy handler is the only thing that frees it.
    auto shown = std::make_unique<Shown>(Shown{std::move(call.reply)});
    g_signal_connect(dialog, "destroy", G_CALLBACK(on_destroy), shown.get());
    g_signal_connect(dialog, "response", G_CALLBACK(on_response), shown.release());
    gtk_widget_show_all(dialog);
  });
}

}  // namespace ondrel::shell::gtk
