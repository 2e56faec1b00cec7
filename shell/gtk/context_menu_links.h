#pragma once

#include <webkit2/webkit2.h>

#include <functional>
#include <string>

namespace ondrel::shell::gtk {

// The context menu's "open … in a new window" items for links, images, video
// and audio open the address in the user's default browser, as `_blank`
// links do; an address a browser cannot open (not http or https) loses the
// item rather than keep one that does nothing. Connect before the Korean
// labels, which leave these items alone.
void open_new_window_items_in_browser(WebKitWebView* view,
                                      std::function<void(const std::string& url)> open_in_browser);

}  // namespace ondrel::shell::gtk
