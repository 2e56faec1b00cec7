#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

namespace ondrel::shell::gtk {

// Closing `window` first asks its page, as a browser does: every way of
// closing it (the close item, the window's close button, the window manager)
// becomes a delete event, which runs the page's `beforeunload` instead of
// destroying the window. A page that wants to keep the user gets a native
// Korean question (stay is the default); a page without such a handler closes
// at once; a page that does not answer within a few seconds lets the user
// close anyway. The same question replaces the engine's own box when the page
// is left by a reload or a navigation.
//
// `page_may_close` says whether the page's own `window.close()` closes the
// window: true for windows a page opened, false for the main window, which
// only the user closes.
void ask_page_before_closing(GtkWindow* window, WebKitWebView* view, bool page_may_close);

}  // namespace ondrel::shell::gtk
