#pragma once

#include <webkit2/webkit2.h>

#include <string>
#include <vector>

#include "shell/api/builder.h"

namespace ondrel::shell::gtk {

// Adds the page-side behaviour of the registered facilities to a web view's
// content manager, for top frames at document start: "_blank" links through
// the shell facility, alert and confirm as native dialogs, Control- and
// Shift-clicked links through the opener. The scripts call the page bridge
// (window.__ONDREL__.invoke) when they act, so they must come after it. On
// pages outside `granted_origins` they do nothing.
void install_page_glue(WebKitUserContentManager* manager, const std::vector<Facility>& facilities,
                       const std::vector<std::string>& granted_origins);

}  // namespace ondrel::shell::gtk
