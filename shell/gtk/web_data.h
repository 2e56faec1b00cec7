#pragma once

#include <webkit2/webkit2.h>

namespace ondrel::shell::gtk {

// The app's own folder under the XDG data and cache folders. Named here rather
// than taken from the program's name, so that a renamed or relocated binary
// still finds the user's sign-in.
inline constexpr char kWebDataFolder[] = "ondrel";

// A new web context for the app's windows (the caller owns the reference).
// Its website data (local storage, IndexedDB …) lives in $XDG_DATA_HOME/ondrel
// and its caches in $XDG_CACHE_HOME/ondrel, where the engine keeps them by
// default for this program; cookies that carry an expiry persist in
// cookies.sqlite in the data folder, and session cookies end with the process.
WebKitWebContext* create_web_context();

}  // namespace ondrel::shell::gtk
