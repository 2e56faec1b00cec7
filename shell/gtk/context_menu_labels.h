#pragma once

#include <webkit2/webkit2.h>

namespace ondrel::shell::gtk {

// Gives the page's context menu Korean labels, as the app's menu bar has,
// whatever language the desktop runs in: the engine's own labels follow the
// desktop's. Spelling suggestions and items a page or the engine adds under
// no stock action keep their text.
void label_context_menu_in_korean(WebKitWebView* view);

}  // namespace ondrel::shell::gtk
