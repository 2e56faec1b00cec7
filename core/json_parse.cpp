/*
 * Lets JSON with out-of-range integers parse. A plain parse that fails on a number is retried
 * once, on text where widen_long_integers has appended ".0" to each integer beyond 64 bits. The
 * scan skips string literals, and it treats only digit runs not followed by a fraction or exponent
 * as integers.
 */
#include "core/json_parse.h"

#include <charconv>
#include <cstdint>

namespace ondrel::core {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

bool is_number_char(char c) {
  return is_digit(c) || c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-';
}

// Whether the integer text (an optional "-", then digits) fits 64 bits.
bool fits_64_bits(std::string_view integer) {
  const char* end = integer.data() + integer.size();
  if (integer.starts_with('-')) {
    std::int64_t value = 0;
    // "-9223372036854775809" is out of range for int64 and so is widened. A non-negative value may
    // fill the unsigned range: 18446744073709551615 fits, but 18446744073709551616 does not.
    return std::from_chars(integer.data(), end, value).ec != std::errc::result_out_of_range;
  }
  std::uint64_t value = 0;
  return std::from_chars(integer.data(), end, value).ec != std::errc::result_out_of_range;
}

// The offset just past the string that opens at `quote`.
std::size_t after_string(std::string_view text, std::size_t quote) {
  std::size_t i = quote + 1;
  while (i < text.size() && text[i] != '"') i += text[i] == '\\' ? 2 : 1;
  return i + 1;
}

}  // namespace

std::optional<std::string> widen_long_integers(std::string_view text) {
  std::string out;
  std::size_t copied = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c == '"') {
      i = after_string(text, i);
      continue;
    }
    if (c != '-' && !is_digit(c)) {
      ++i;
      continue;
    }
    const std::size_t start = i;
    if (c == '-') ++i;
    const std::size_t digits = i;
    while (i < text.size() && is_digit(text[i])) ++i;
    const std::size_t digits_end = i;
    // A lone "-" has no digits. "1.5" or "1e3" is followed by a number character, so it is not an
    // integer and is left alone.
    const bool integer = digits_end > digits && (i == text.size() || !is_number_char(text[i]));
    while (i < text.size() && is_number_char(text[i])) ++i;
    if (!integer || fits_64_bits(text.substr(start, digits_end - start))) continue;
    // Copies everything since the last widening up to the digits' end. For example,
    // "[123456789012345678901]" becomes "[123456789012345678901.0]".
    out.append(text.substr(copied, digits_end - copied)).append(".0");
    copied = digits_end;
  }
  // copied stays 0 only when nothing was widened, since any widened integer ends past offset 0.
  if (copied == 0) return std::nullopt;
  out.append(text.substr(copied));
  return out;
}

simdjson::error_code parse_json(simdjson::dom::parser& parser, const char* data, std::size_t size,
                                bool copy, simdjson::dom::element& root) {
  const simdjson::error_code error = parser.parse(data, size, copy).get(root);
  // Only number errors are retried; every other error, or success, returns at once.
  if (error != simdjson::NUMBER_ERROR && error != simdjson::NUMBER_OUT_OF_RANGE) return error;
  const auto widened = widen_long_integers(std::string_view(data, size));
  if (!widened) return error;
  return parser.parse(*widened).get(root);
}

}  // namespace ondrel::core
