#pragma once

#include <webkit2/webkit2.h>

#include <functional>
#include <string>
#include <vector>

namespace ondrel::shell::gtk {

// Remembers which files the user last dropped on `view` (the file URIs of a
// drop from another program, such as a file manager), for a few seconds: the
// engine gives the page such a drop without the files, so the bridge hands
// their contents to the page's drop event (see take_recent_drop). A drop the
// page does not take goes to `open_unclaimed` instead, as "open with" from the file manager would.
// Only files the user dropped are ever read this way.
using OpenDroppedFiles = std::function<void(const std::vector<std::string>& file_uris)>;
void remember_dropped_files(WebKitWebView* view, OpenDroppedFiles open_unclaimed);

// The file URIs of the drop on `view` in the last few seconds, in order, for
// the page's drop event; taken once.
std::vector<std::string> take_recent_drop(WebKitWebView* view);

// The page's drop event went unhandled: the drop's documents go to the app
// (once, and only those of the drop on `view` in the last few seconds).
void hand_over_unclaimed_drop(WebKitWebView* view);

}  // namespace ondrel::shell::gtk
