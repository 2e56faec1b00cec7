#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace ondrel::core {

// The content (between the quotes) of a string literal inside a JSON text,
// as byte offsets.
struct StringSpan {
  std::size_t begin, end;
};

// The longest string literal of the valid JSON text `json` that is at least
// `min_bytes` long and holds no escape, so that its content is its value.
std::optional<StringSpan> find_long_string(std::string_view json, std::size_t min_bytes);

}  // namespace ondrel::core
