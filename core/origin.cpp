#include "core/origin.h"

#include <glib.h>

#include <memory>

#include "core/glib_ptr.h"

namespace ondrel::core {
namespace {

std::string lower(const char* s) { return CharPtr(g_ascii_strdown(s, -1)).get(); }

int default_port(std::string_view scheme) {
  if (scheme == "http" || scheme == "ws") return 80;
  if (scheme == "https" || scheme == "wss") return 443;
  return -1;
}

}  // namespace

std::optional<Origin> parse_origin(std::string_view url) {
  // GUri reads a C string: an embedded NUL would silently cut the URL short.
  if (url.find('\0') != std::string_view::npos) return std::nullopt;
  const std::string text(url);
  UriPtr uri(g_uri_parse(text.c_str(), G_URI_FLAGS_NONE, nullptr));
  if (!uri) return std::nullopt;
  const char* host = g_uri_get_host(uri.get());
  // A URL without a host (file:, data:, about:) has an opaque origin that
  // equals no other.
  if (host == nullptr || *host == '\0') return std::nullopt;
  Origin origin;
  origin.scheme = lower(g_uri_get_scheme(uri.get()));
  origin.host = lower(host);
  origin.port = g_uri_get_port(uri.get());
  if (origin.port == -1) origin.port = default_port(origin.scheme);
  return origin;
}

bool same_origin(std::string_view url, std::string_view origin_url) {
  const auto a = parse_origin(url);
  const auto b = parse_origin(origin_url);
  return a && b && *a == *b;
}

}  // namespace ondrel::core
