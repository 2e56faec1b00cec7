#pragma once

#include <webkit2/webkit2.h>

#include <functional>

namespace ondrel::shell::gtk {

// Calls `on_new_document` each time `view` commits a new document (a load
// or reload, not a move within the same document) and each time its page
// process ends (its document is gone), for as long as the view lives.
void watch_new_documents(WebKitWebView* view, std::function<void()> on_new_document);

}  // namespace ondrel::shell::gtk
