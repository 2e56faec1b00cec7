#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <functional>

namespace ondrel::shell::gtk {

// What every view of the app gets, popups included: set up by the caller on
// each new view before it loads anything.
using PrepareView = std::function<void(WebKitWebView*)>;

// Pages in `view` that open a window (`window.open`, a link or form with a
// named target) get a real one, as in a browser: a view related to `view`
// (the same web process, session, cookies and settings, so a sign-in started
// there is the user's own), sized from what the page asked for within the
// screen, titled from its page, kept above the window it came from and closed
// with it, without the menu bar. `window.opener`, `postMessage` and
// `window.close()` work. A popup gets no scripts of the app (no bridge, no
// glue): it is not the main window. The engine still requires a user gesture.
void open_popups_in_windows(WebKitWebView* view, PrepareView prepare);

}  // namespace ondrel::shell::gtk
