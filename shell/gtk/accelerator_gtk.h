#pragma once

#include <string>
#include <vector>

#include "shell/common/accelerator.h"

namespace ondrel::shell::gtk {

// GTK accelerator strings for `accel`, e.g. "<Primary><Shift>s". The first
// is the one menus show; the others are further key presses people use for
// the same shortcut: "=" (unshifted and shifted) and keypad + for Plus,
// keypad - for minus, keypad digits for digits.
std::vector<std::string> gtk_accelerators(const common::Accelerator& accel);

}  // namespace ondrel::shell::gtk
