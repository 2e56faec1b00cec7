/*
 * Answers requests on a registered custom URI scheme from the packed assets. The request path is
 * mapped to an asset name, and the asset is unpacked into a heap string. That string is handed to
 * the engine as a memory stream with the asset's MIME type. An unknown or undecodable asset
 * finishes the request with a not-found error instead.
 */
#include "shell/gtk/local_scheme.h"

#include <memory>

#include "core/glib_ptr.h"
#include "shell/gtk/gobject_ptr.h"

namespace ondrel::shell::gtk {

namespace {

void fail(WebKitURISchemeRequest* request, const char* message) {
  core::ErrorSlot error;
  g_set_error_literal(error.out(), G_IO_ERROR, G_IO_ERROR_NOT_FOUND, message);
  webkit_uri_scheme_request_finish_error(request, error.get());
}

void serve(WebKitURISchemeRequest* request, gpointer data) {
  const auto& assets = *static_cast<const common::PackedAssets*>(data);
  std::string path = common::asset_path(webkit_uri_scheme_request_get_path(request));
  if (!assets.contains(path)) return fail(request, "no such asset");
  auto content = common::unpack_asset(assets, path);
  if (!content) return fail(request, "asset is damaged");
  // Taken here, before the move below empties `content`.
  auto size = static_cast<gssize>(content->size());
  auto bytes = std::make_unique<std::string>(std::move(*content));
  // The GBytes borrows the string's buffer and frees the string through delete_owned when its last
  // reference, held by the stream, goes.
  core::BytesPtr body(g_bytes_new_with_free_func(bytes->data(), bytes->size(),
                                                 delete_owned<std::string>, bytes.get()));
  // Ownership passes only once the GBytes exists, so an earlier exit still frees the string.
  bytes.release();
  GObjectPtr<GInputStream> stream(g_memory_input_stream_new_from_bytes(body.get()));
  std::string mime(common::asset_mime_type(path));
  webkit_uri_scheme_request_finish(request, stream.get(), size, mime.c_str());
}

}  // namespace

void register_local_scheme(WebKitWebContext* context, const std::string& scheme,
                           const common::PackedAssets& assets) {
  webkit_web_context_register_uri_scheme(context, scheme.c_str(), serve,
                                         const_cast<common::PackedAssets*>(&assets), nullptr);
  // Pages from the scheme then count as secure, as https pages do.
  webkit_security_manager_register_uri_scheme_as_secure(
      webkit_web_context_get_security_manager(context), scheme.c_str());
}

}  // namespace ondrel::shell::gtk
