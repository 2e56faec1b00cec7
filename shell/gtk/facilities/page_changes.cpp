#include "shell/gtk/facilities/page_changes.h"

namespace ondrel::shell::gtk {
namespace {

using Callback = std::function<void()>;

void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
  if (event == WEBKIT_LOAD_COMMITTED) (*static_cast<Callback*>(data))();
}

}  // namespace

void watch_new_documents(WebKitWebView* view, std::function<void()> on_new_document) {
  g_signal_connect_data(
      view, "load-changed", G_CALLBACK(on_load_changed), new Callback(std::move(on_new_document)),
      [](gpointer data, GClosure*) { delete static_cast<Callback*>(data); }, GConnectFlags(0));
}

}  // namespace ondrel::shell::gtk
