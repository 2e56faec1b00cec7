#pragma once

#include <webkit2/webkit2.h>

namespace ondrel::shell::gtk {

// Turns on the engine's spell checker, as a browser has it: misspelled words
// underlined in editable text and suggestions in the context menu, for Korean
// and English in the desktop's order. Fields with spellcheck="false" stay
// unchecked.
void set_up_spell_checking(WebKitWebContext* context);

}  // namespace ondrel::shell::gtk
