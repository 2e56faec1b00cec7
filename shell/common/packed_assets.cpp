/*
 * Serves the app's own pages from a map of Brotli-compressed bytes. asset_path turns a request
 * path into a key, unpack_asset looks the key up and decompresses it, and asset_mime_type picks
 * the content type by the name's ending.
 */
#include "shell/common/packed_assets.h"

#include <brotli/decode.h>

#include <memory>

#include "core/glib_ptr.h"

namespace ondrel::shell::common {
namespace {

std::optional<std::string> decompress(const std::vector<std::uint8_t>& packed) {
  std::unique_ptr<BrotliDecoderState, core::FreeWith<BrotliDecoderDestroyInstance>> state(
      BrotliDecoderCreateInstance(nullptr, nullptr, nullptr));
  std::string out;
  size_t available_in = packed.size();
  const uint8_t* next_in = packed.data();
  // Decodes in 16 KiB chunks, appending what each pass produced, until the stream ends.
  for (;;) {
    char chunk[16384];
    size_t available_out = sizeof chunk;
    auto* next_out = reinterpret_cast<uint8_t*>(chunk);
    auto result = BrotliDecoderDecompressStream(state.get(), &available_in, &next_in,
                                                &available_out, &next_out, nullptr);
    out.append(chunk, sizeof chunk - available_out);
    if (result == BROTLI_DECODER_RESULT_SUCCESS) return out;
    // A corrupt stream, or one that ends before the Brotli end marker, gives nullopt.
    if (result != BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT) return std::nullopt;
  }
}

}  // namespace

std::string asset_path(std::string path) {
  // Only the empty path and "/" change; any other path, unknown ones included, is kept.
  if (path.empty() || path == "/") return "/index.html";
  return path;
}

std::optional<std::string> unpack_asset(const PackedAssets& assets, const std::string& path) {
  auto it = assets.find(path);
  if (it == assets.end()) return std::nullopt;
  return decompress(it->second);
}

std::string_view asset_mime_type(std::string_view path) {
  if (path.ends_with(".html")) return "text/html";
  if (path.ends_with(".js")) return "text/javascript";
  if (path.ends_with(".css")) return "text/css";
  if (path.ends_with(".png")) return "image/png";
  return "application/octet-stream";
}

}  // namespace ondrel::shell::common
