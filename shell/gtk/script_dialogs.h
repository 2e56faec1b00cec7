#pragma once

#include <webkit2/webkit2.h>

namespace ondrel::shell::gtk {

// Shows the page's `alert`, `confirm` and `prompt` as native dialogs with
// Korean buttons in place of the engine's English box. The page still waits
// for the answer, as it does in a browser.
void answer_script_dialogs_natively(WebKitWebView* view);

}  // namespace ondrel::shell::gtk
