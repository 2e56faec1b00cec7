#pragma once

#include <webkit2/webkit2.h>

namespace ondrel::shell::gtk {

// The engine's spell checker, as a browser has it: misspelled words underlined
// in editable text and suggestions in the context menu, for Korean and English
// in the desktop's order. Fields with spellcheck="false" stay unchecked.
//
// The engine reads every dictionary on the main thread in one go when the
// checker is turned on: the Korean one takes most of a second and some 50 MiB.
// So the checker waits for the first character typed in any of the app's views
// (see turn_on_spell_checking_when_typed_in), and a window that is only read
// never pays for it.

// Brings the app's Korean dictionary up to date off the main thread once
// `view` has shown its first page; the checker can be turned on after that.
void set_up_spell_checking_after_first_load(WebKitWebContext* context, WebKitWebView* view);

// Turns the checker on at the first key that types a character in `view`
// (shortcuts do not count), before the page sees that key, so the first word
// typed is checked.
void turn_on_spell_checking_when_typed_in(WebKitWebView* view);

}  // namespace ondrel::shell::gtk
