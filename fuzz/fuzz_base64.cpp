// The strict Base64 decoder on any text, and encode/decode round trips.
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "core/base64.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace ondrel::core;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto decoded = base64_decode(text);
  // Only canonical text is accepted, so encoding gives the same text back.
  if (decoded.ok() && base64_encode(decoded.value()) != text) std::abort();
  if (!decoded.ok() && decoded.message().empty()) std::abort();

  const std::vector<std::uint8_t> bytes(data, data + size);
  const std::string encoded = base64_encode(bytes);
  if (encoded.size() != base64_encoded_size(size)) std::abort();
  auto back = base64_decode(encoded);
  if (!back.ok() || back.value() != bytes) std::abort();
  return 0;
}
