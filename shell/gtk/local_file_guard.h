#pragma once

#include <webkit2/webkit2.h>

namespace ondrel::shell::gtk {

// Keeps `view` on the suite when a file from the desktop is dropped on it:
// where the page does not take the drop, the engine would load the file
// itself in place of the page (a dead end without the suite). The app never
// shows local files by address, so every navigation to a file: URI is refused.
void refuse_local_file_navigation(WebKitWebView* view);

}  // namespace ondrel::shell::gtk
