/*
 * Runs one callback when a view commits a new document and when its web process ends. A single
 * heap-allocated callback serves both signals. It is owned through the "load-changed" connection,
 * and the "web-process-terminated" handler borrows the same pointer.
 */
#include "shell/gtk/facilities/page_changes.h"

#include <memory>

#include "shell/gtk/gobject_ptr.h"

namespace ondrel::shell::gtk {
namespace {

using Callback = std::function<void()>;

// Only the commit event counts, when the new document replaces the old; started, redirected and
// finished events are ignored.
void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
  if (event == WEBKIT_LOAD_COMMITTED) (*static_cast<Callback*>(data))();
}

void on_process_terminated(WebKitWebView*, WebKitWebProcessTerminationReason, gpointer data) {
  (*static_cast<Callback*>(data))();
}

}  // namespace

void watch_new_documents(WebKitWebView* view, std::function<void()> on_new_document) {
  auto owned = std::make_unique<Callback>(std::move(on_new_document));
  // The raw pointer is taken before `owned` is moved into the connection.
  Callback* callback = owned.get();
  connect_owning(view, "load-changed", G_CALLBACK(on_load_changed), std::move(owned));
  // The view owns the callback through the handler above.
  g_signal_connect(view, "web-process-terminated", G_CALLBACK(on_process_terminated), callback);
}

}  // namespace ondrel::shell::gtk
