#include "core/absolute_url.h"

#include <glib.h>

#include <string>
#include <string_view>

#include "core/glib_ptr.h"

namespace ondrel::core {

namespace {

bool needs_host(std::string_view scheme) {
  return scheme == "http" || scheme == "https" || scheme == "ws" || scheme == "wss" ||
         scheme == "ftp";
}

// GUri takes any character in a host that does not end the authority. A host
// may hold none of the C0 controls, space, DEL or "#/:<>?@[\]^|"; a domain
// (the host of http, https, ws, wss and ftp) is judged after its escapes are
// decoded, and may not hold "%" either. An IPv6 literal, the only host GUri
// gives back with ":", has been checked by GUri already.
bool host_is_sound(std::string_view host, bool domain) {
  if (host.find(':') != std::string_view::npos) return true;
  std::string text(host);
  if (domain) {
    CharPtr decoded(g_uri_unescape_string(text.c_str(), nullptr));
    if (!decoded) return false;
    text = decoded.get();
  }
  for (unsigned char c : text) {
    if (c <= 0x20 || c == 0x7F || (domain && c == '%')) return false;
    if (std::string_view("#/:<>?@[\\]^|").find(static_cast<char>(c)) != std::string_view::npos)
      return false;
  }
  return true;
}

std::string error_name(const GError* error) {
  switch (error->code) {
    case G_URI_ERROR_BAD_SCHEME:
      return "invalid scheme";
    case G_URI_ERROR_BAD_HOST:
      return "invalid domain character";
    case G_URI_ERROR_BAD_PORT:
      return "invalid port number";
    case G_URI_ERROR_BAD_USER:
    case G_URI_ERROR_BAD_PASSWORD:
    case G_URI_ERROR_BAD_AUTH_PARAMS:
      return "invalid user information";
    default:
      return error->message;
  }
}

}  // namespace

Status check_absolute_url(std::string_view text) {
  std::string url(text);
  if (url.find('\0') != std::string::npos) return Status::failure("invalid character");
  // Not g_uri_peek_scheme: it interns every scheme it sees for the life of
  // the process, so each new one would cost memory that is never returned.
  CharPtr written_scheme(g_uri_parse_scheme(url.c_str()));
  if (!written_scheme) return Status::failure("relative URL without a base");
  CharPtr scheme(g_ascii_strdown(written_scheme.get(), -1));
  ErrorSlot error;
  UriPtr uri(g_uri_parse(url.c_str(), G_URI_FLAGS_ENCODED, error.out()));
  if (!uri) return Status::failure(error_name(error.get()));
  const char* host = g_uri_get_host(uri.get());
  const bool special = needs_host(scheme.get());
  if (special && (host == nullptr || *host == '\0')) return Status::failure("empty host");
  if (host != nullptr && !host_is_sound(host, special))
    return Status::failure("invalid domain character");
  return Status::success();
}

}  // namespace ondrel::core
