#pragma once

#include <webkit2/webkit2.h>

namespace ondrel::shell::gtk {

// Turns on the engine's spell checker once `view` has shown its first page,
// as a browser has it: misspelled words underlined in editable text and
// suggestions in the context menu, for Korean and English in the desktop's
// order. Fields with spellcheck="false" stay unchecked. Reading the Korean
// dictionary takes most of a second (measured: 0.8 s of a 1.8 s start), which
// the window's first page need not wait for.
void set_up_spell_checking_after_first_load(WebKitWebContext* context, WebKitWebView* view);

}  // namespace ondrel::shell::gtk
