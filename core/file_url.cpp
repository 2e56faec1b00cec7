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
// into two and a decoded NUL cannot be part of a path: both refuse the URL.
std::optional<std::string> decode_path(std::string_view encoded) {
  std::string path;
  path.reserve(encoded.size());
  for (std::size_t i = 0; i < encoded.size(); ++i) {
    const char c = encoded[i];
    if (c != '%') {
      path.push_back(c);
      continue;
    }
    if (i + 2 >= encoded.size() || !g_ascii_isxdigit(encoded[i + 1]) ||
        !g_ascii_isxdigit(encoded[i + 2])) {
      return std::nullopt;
    }
    const int byte =
        g_ascii_xdigit_value(encoded[i + 1]) * 16 + g_ascii_xdigit_value(encoded[i + 2]);
    if (byte == '/' || byte == 0) return std::nullopt;
    path.push_back(static_cast<char>(byte));
    i += 2;
  }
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
