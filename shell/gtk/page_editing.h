#pragma once

#include <webkit2/webkit2.h>

namespace ondrel::shell::gtk {

enum class EditingRole { kUndo, kRedo, kCut, kCopy, kPaste, kSelectAll };

// Performs an Edit item as its shortcut would: the page gets the key press
// first, as a real key event, and the engine's editing command runs only for
// a key the page did not consume (WebKit's second pass reaches the item's
// accelerator, which lands here again and takes the engine's turn). Undo and
// Redo touch nothing while no editable element has the focus.
void perform_editing_role(WebKitWebView* view, EditingRole role);

}  // namespace ondrel::shell::gtk
