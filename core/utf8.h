#pragma once

#include <string>
#include <string_view>

namespace ondrel::core {

bool is_valid_utf8(std::string_view bytes);

// Replaces each invalid sequence (maximal subpart) with U+FFFD.
std::string utf8_lossy(std::string_view bytes);

// Length of valid UTF-8 `utf8` in UTF-16 code units (a JS string's length).
std::size_t utf16_length(std::string_view utf8);

// Removes leading and trailing characters with the Unicode White_Space
// property. `utf8` must be valid UTF-8.
std::string_view trim_white_space(std::string_view utf8);

}  // namespace ondrel::core
