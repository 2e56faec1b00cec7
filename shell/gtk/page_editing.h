#pragma once

#include <webkit2/webkit2.h>

#include "shell/api/menu_model.h"

namespace ondrel::shell::gtk {

// Performs an editing role as its shortcut would: the page gets the key press
// first, as a real key event, and the engine's editing command runs only for
// a key the page did not consume (WebKit's second pass reaches the item's
// accelerator, which lands here again and takes the engine's turn). Undo and
// Redo touch nothing while no editable element has the focus.
void perform_editing_role(WebKitWebView* view, MenuRole role);

}  // namespace ondrel::shell::gtk
