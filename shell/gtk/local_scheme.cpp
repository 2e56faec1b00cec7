#include "shell/gtk/local_scheme.h"

#include <brotli/decode.h>

#include <memory>
#include <optional>
#include <string_view>

#include "core/glib_ptr.h"
#include "shell/gtk/gobject_ptr.h"

namespace ondrel::shell::gtk {

namespace {

std::optional<std::string> decompress(const std::vector<std::uint8_t>& packed) {
  std::unique_ptr<BrotliDecoderState, core::FreeWith<BrotliDecoderDestroyInstance>> state(
      BrotliDecoderCreateInstance(nullptr, nullptr, nullptr));
  std::string out;
  size_t available_in = packed.size();
  const uint8_t* next_in = packed.data();
  for (;;) {
    char chunk[16384];
    size_t available_out = sizeof chunk;
    auto* next_out = reinterpret_cast<uint8_t*>(chunk);
    auto result = BrotliDecoderDecompressStream(state.get(), &available_in, &next_in,
                                                &available_out, &next_out, nullptr);
    out.append(chunk, sizeof chunk - available_out);
    if (result == BROTLI_DECODER_RESULT_SUCCESS) return out;
    if (result != BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT) return std::nullopt;
  }
}

std::string_view mime_type_for(std::string_view path) {
  if (path.ends_with(".html")) return "text/html";
  if (path.ends_with(".js")) return "text/javascript";
  if (path.ends_with(".css")) return "text/css";
  if (path.ends_with(".png")) return "image/png";
  return "application/octet-stream";
}

void fail(WebKitURISchemeRequest* request, const char* message) {
  core::ErrorSlot error;
  g_set_error_literal(error.out(), G_IO_ERROR, G_IO_ERROR_NOT_FOUND, message);
  webkit_uri_scheme_request_finish_error(request, error.get());
}

void serve(WebKitURISchemeRequest* request, gpointer data) {
  const auto& assets = *static_cast<const PackedAssets*>(data);
  std::string path = webkit_uri_scheme_request_get_path(request);
  if (path.empty() || path == "/") path = "/index.html";
  if (!assets.contains(path)) return fail(request, "no such asset");
  auto content = unpack_asset(assets, path);
  if (!content) return fail(request, "asset is damaged");
  auto size = static_cast<gssize>(content->size());
  auto bytes = std::make_unique<std::string>(std::move(*content));
  core::BytesPtr body(g_bytes_new_with_free_func(bytes->data(), bytes->size(),
                                                 delete_owned<std::string>, bytes.get()));
  bytes.release();
  GObjectPtr<GInputStream> stream(g_memory_input_stream_new_from_bytes(body.get()));
  std::string mime(mime_type_for(path));
  webkit_uri_scheme_request_finish(request, stream.get(), size, mime.c_str());
}

}  // namespace

std::optional<std::string> unpack_asset(const PackedAssets& assets, const std::string& path) {
  auto it = assets.find(path);
  if (it == assets.end()) return std::nullopt;
  return decompress(it->second);
}

void register_local_scheme(WebKitWebContext* context, const std::string& scheme,
                           const PackedAssets& assets) {
  webkit_web_context_register_uri_scheme(context, scheme.c_str(), serve,
                                         const_cast<PackedAssets*>(&assets), nullptr);
  webkit_security_manager_register_uri_scheme_as_secure(
      webkit_web_context_get_security_manager(context), scheme.c_str());
}

}  // namespace ondrel::shell::gtk
