#pragma once

#include <string>
#include <string_view>

#include "core/status.h"

namespace ondrel::shell::common {

// A keyboard shortcut of a menu item, as parsed from its notation:
// modifiers and one key joined by "+", for example "CmdOrCtrl+Shift+S".
//
// Modifier words are "CmdOrCtrl" (Command on macOS, Control elsewhere),
// "Alt" and "Shift", each at most once and before the key. The key comes
// last: a letter A-Z (either case, the same key), a digit, "-" (the minus
// key) or "Plus" (the plus key). Words are matched ignoring ASCII case.
struct Accelerator {
  bool primary = false;  // CmdOrCtrl
  bool alt = false;
  bool shift = false;
  // 'a'..'z', '0'..'9', '-' or '+'.
  char key = 0;

  bool operator==(const Accelerator&) const = default;
};

// Parses `notation`; the failure text names the notation and what is wrong.
Result<Accelerator> parse_accelerator(std::string_view notation);

}  // namespace ondrel::shell::common
