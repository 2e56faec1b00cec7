#pragma once

#include <cctype>
#include <cstddef>
#include <string>
#include <string_view>

namespace ondrel::testing_support {

// A test name for a row of a parameter table: its position, then the row's
// text with every character a test name may not hold as '_' ("3_CmdOrCtrl_Shift_S").
// The position keeps names unique where two texts differ only in such characters.
inline std::string param_name(std::size_t index, std::string_view text) {
  std::string name = std::to_string(index);
  if (!text.empty()) name += '_';
  for (unsigned char c : text) name += std::isalnum(c) ? static_cast<char>(c) : '_';
  return name;
}

}  // namespace ondrel::testing_support
