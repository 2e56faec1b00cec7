#pragma once

#include <webkit2/webkit2.h>

#include <string>

#include "shell/bridge/protocol.h"

namespace ondrel::shell::gtk {

// Creates the user content manager for a new web view of window `label`:
// installs the page helper (window.__ONDREL__.invoke) in top frames and
// routes the page's calls to `receiver`. The caller owns the returned ref.
WebKitUserContentManager* create_bridge_content_manager(const std::string& label,
                                                        bridge::CallReceiver receiver);

// Ties the bridge of `view`'s content manager to `view`: every call is checked
// against, and carries, the address this view shows. Call it once right after
// creating the view; until then every call is refused.
void bind_bridge_web_view(WebKitWebView* view);

}  // namespace ondrel::shell::gtk
