// dialog:message's box on GTK: modal over the calling window. It does not
// block: the answer comes with the dialog's "response" signal.
#include <gtk/gtk.h>

#include <memory>

#include "shell/facilities/operations.h"
#include "shell/gtk/facilities/gtk_facilities.h"
#include "shell/gtk/gobject_ptr.h"
#include "shell/gtk/message_box.h"

namespace ondrel::shell::gtk {
namespace {

// Lives as long as the dialog widget; a dialog destroyed without an answer
// (its window closed under it) drops the reply, which rejects the call.
struct Shown {
  Reply reply;
};

void on_response(GtkDialog* dialog, gint response, gpointer data) {
  auto* shown = static_cast<Shown*>(data);
  shown->reply.resolve(core::json_bool(common::accepts(answer_of(response))));
  gtk_widget_destroy(GTK_WIDGET(dialog));
}

void on_destroy(GtkWidget*, gpointer data) { delete_owned<Shown>(data); }

}  // namespace

facilities::MessageBoxShower message_box_shower(const WindowLookup& windows) {
  return [windows](const facilities::MessageBoxRequest& request, Reply reply) {
    auto parent = windows.find(request.window_label);
    GtkWindow* owner = parent ? parent->gtk_window() : nullptr;
    GtkWidget* dialog =
        new_message_box(owner, request.kind, request.buttons, request.message, request.title);
    auto shown = std::make_unique<Shown>(Shown{std::move(reply)});
    g_signal_connect(dialog, "destroy", G_CALLBACK(on_destroy), shown.get());
    g_signal_connect(dialog, "response", G_CALLBACK(on_response), shown.release());
    gtk_widget_show_all(dialog);
  };
}

}  // namespace ondrel::shell::gtk
