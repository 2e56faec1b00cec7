#pragma once

#include <simdjson.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace ondrel::core {

// Parses JSON text into `parser`'s DOM, like parser.parse(data, size,
// copy), except that an integer beyond the 64-bit range (JSON.stringify
// writes 1e20 as "100000000000000000000") is held as the nearest double
// instead of failing the whole text. A number beyond the range of doubles
// (1e400) still fails, as RFC 8259 section 6 allows; no JavaScript value
// stringifies to one.
simdjson::error_code parse_json(simdjson::dom::parser& parser, const char* data, std::size_t size,
                                bool copy, simdjson::dom::element& root);

// `text` with ".0" after every integer outside strings that fits neither a
// signed nor an unsigned 64-bit integer, so that it reads as a floating point
// number; nullopt when there is none.
std::optional<std::string> widen_long_integers(std::string_view text);

}  // namespace ondrel::core
