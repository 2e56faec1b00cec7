#pragma once

#include <webkit2/webkit2.h>

namespace ondrel::shell::gtk {

// A page's print() shows the print dialog at once. The engine holds print()
// back while the page has a request in flight (a long poll, an event stream,
// a slow fetch) and prints only once they have all ended, which may be never.
// When the engine has held a call back, the app shows the dialog itself, for
// the page as it is then, and drops the engine's own print when it comes
// later. A call the engine carries out at once stays the engine's: it holds
// the page's script until the dialog closes, as browsers do.
//
// Into the content manager of a window's view, before the view loads: the page
// scripts that tell when a print() call starts and ends.
void add_print_relay(WebKitUserContentManager* manager);

// The view whose content manager has the relay.
void print_at_once(WebKitWebView* view);

}  // namespace ondrel::shell::gtk
