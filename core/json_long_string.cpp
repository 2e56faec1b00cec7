#include "core/json_long_string.h"

#include <cstring>

namespace ondrel::core {
namespace {

// Offset of the next `c` at or after `from`, or npos. memchr skips long
// literals (a file's Base64) quickly.
std::size_t next(std::string_view text, char c, std::size_t from) {
  if (from >= text.size()) return std::string_view::npos;
  const void* found = std::memchr(text.data() + from, c, text.size() - from);
  return found ? static_cast<const char*>(found) - text.data() : std::string_view::npos;
}

// The closing quote of the literal whose content starts at `begin`.
std::size_t closing_quote(std::string_view json, std::size_t begin) {
  for (std::size_t quote = next(json, '"', begin); quote != std::string_view::npos;
       quote = next(json, '"', quote + 1)) {
    std::size_t backslashes = 0;
    while (quote - backslashes > begin && json[quote - backslashes - 1] == '\\') ++backslashes;
    if (backslashes % 2 == 0) return quote;
  }
  return std::string_view::npos;
}

}  // namespace

std::optional<StringSpan> find_long_string(std::string_view json, std::size_t min_bytes) {
  std::optional<StringSpan> longest;
  // Outside literals a quote always opens one.
  for (std::size_t open = next(json, '"', 0); open != std::string_view::npos;) {
    const std::size_t close = closing_quote(json, open + 1);
    if (close == std::string_view::npos) return std::nullopt;  // not valid JSON
    const StringSpan span{open + 1, close};
    const std::size_t length = span.end - span.begin;
    const bool escaped = std::memchr(json.data() + span.begin, '\\', length) != nullptr;
    if (length >= min_bytes && !escaped && (!longest || length > longest->end - longest->begin))
      longest = span;
    open = next(json, '"', close + 1);
  }
  return longest;
}

}  // namespace ondrel::core
