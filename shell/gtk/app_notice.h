#pragma once

#include <webkit2/webkit2.h>

#include <cstdint>
#include <string>

#include "shell/common/notice_page.h"
#include "shell/gtk/local_scheme.h"

namespace ondrel::shell::gtk {

// Shows the app's own notice page (the packed "/notice.html") in `view` in
// place of `address`: the view then reports `address` as its address, and a
// native reload, or the notice's button, loads `address` again. The notice's
// own document is about:blank with an opaque origin, so it gets no bridge and
// a script reload in it only reloads the notice.
void show_app_notice(WebKitWebView* view, const common::PackedAssets& assets,
                     common::NoticeKind kind, const std::string& address);

// Whether `view` shows a live page of its own: false while its page process
// is gone, or while an app notice stands in for the page.
bool shows_live_page(WebKitWebView* view);

// Whether a notice was asked for and has not yet been shown.
bool notice_pending(WebKitWebView* view);

// How many documents other than notices `view` has shown since it was
// watched; it counts from the first notice or ended process.
std::uint64_t pages_shown(WebKitWebView* view);

// The page process of `view` ended: no page is live until the next document.
void note_page_process_ended(WebKitWebView* view);

}  // namespace ondrel::shell::gtk
