#pragma once

#include <webkit2/webkit2.h>

namespace ondrel::shell::gtk {

// Alt+Left and Alt+Right (and a keyboard's Back and Forward keys) go back and
// forward in `view`'s history once its page has had the key and not cancelled
// it; the mouse's back and forward buttons (X buttons 8 and 9) do so at once,
// and its page does not see them.
void navigate_history_by_keys_and_buttons(WebKitWebView* view);

}  // namespace ondrel::shell::gtk
