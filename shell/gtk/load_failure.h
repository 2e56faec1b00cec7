#pragma once

#include <webkit2/webkit2.h>

#include "shell/gtk/local_scheme.h"

namespace ondrel::shell::gtk {

// When the main document of `view` cannot be loaded (no network, refused,
// unknown name, an untrusted certificate …), shows the app's notice for the
// failed address in place of the engine's page; its button, and a reload,
// try the address again. Cancelled loads and loads that became downloads are
// left alone. When the network monitor reports that the network is back
// while the notice is shown, the address is tried again once by itself.
// `assets` must outlive the view.
void show_load_failures(WebKitWebView* view, const common::PackedAssets& assets);

}  // namespace ondrel::shell::gtk
