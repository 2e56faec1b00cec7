#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/status.h"

namespace ondrel::core {

// Length of the padded Base64 text for `n` bytes: 4 * ceil(n / 3).
std::size_t base64_encoded_size(std::size_t n);

// Standard alphabet, "=" padding, no line breaks (RFC 4648 section 4).
// `out` must hold base64_encoded_size(bytes.size()) characters.
void base64_encode_into(std::span<const std::uint8_t> bytes, char* out);
std::string base64_encode(std::span<const std::uint8_t> bytes);

// Strict RFC 4648 decoding, standard alphabet, canonical padding required,
// no whitespace, zero unused bits. The failure texts are exactly:
//   "Invalid symbol {byte}, offset {offset}."
//   "Invalid input length: {symbols}"
//   "Invalid last symbol {byte}, offset {offset}."
//   "Invalid padding"
// The result buffer is allocated once with room for 3 * ceil(L / 4) bytes.
Result<std::vector<std::uint8_t>> base64_decode(std::string_view text);

}  // namespace ondrel::core
