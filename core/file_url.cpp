#include "core/file_url.h"

#include <glib.h>

#include <memory>
#include <string>

#include "core/glib_ptr.h"

namespace ondrel::core {
namespace {

bool host_is_local(const char* host) {
  return host == nullptr || *host == '\0' || g_ascii_strcasecmp(host, "localhost") == 0;
}

// Decodes every %XX escape to its byte. A decoded "/" would split a segment
// into two and a decoded NUL cannot be part of a path: both refuse the URL,
// as an ill-formed escape does. (The URL holds no NUL of its own.)
std::optional<std::string> decode_path(std::string_view encoded) {
  BytesPtr bytes(
      g_uri_unescape_bytes(encoded.data(), static_cast<gssize>(encoded.size()), "/", nullptr));
  if (!bytes) return std::nullopt;
  gsize size = 0;
  const auto* data = static_cast<const char*>(g_bytes_get_data(bytes.get(), &size));
  std::string path(data == nullptr ? "" : data, size);
  if (path.find('\0') != std::string::npos) return std::nullopt;
  return path;
}

}  // namespace

std::optional<std::string> file_url_to_path(std::string_view url) {
  // GUri reads a C string: an embedded NUL would silently cut the URL short.
  if (url.find('\0') != std::string_view::npos) return std::nullopt;
  const std::string text(url);
  // Escapes are kept (ENCODED) so that they can be decoded to raw bytes here;
  // the parse still removes "." and ".." segments as URL resolution does.
  UriPtr uri(g_uri_parse(text.c_str(), G_URI_FLAGS_ENCODED, nullptr));
  if (!uri) return std::nullopt;
  if (!host_is_local(g_uri_get_host(uri.get())) || g_uri_get_userinfo(uri.get()) != nullptr ||
      g_uri_get_port(uri.get()) != -1) {
    return std::nullopt;
  }
  const std::string_view path = g_uri_get_path(uri.get());
  if (path.empty() || path.front() != '/') return std::nullopt;
  return decode_path(path);
}

}  // namespace ondrel::core
