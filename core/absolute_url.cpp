#include "core/absolute_url.h"

#include <glib.h>

#include <string>

namespace ondrel::core {

namespace {

bool needs_host(std::string_view scheme) {
  return scheme == "http" || scheme == "https" || scheme == "ws" || scheme == "wss" ||
         scheme == "ftp";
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
  g_autofree char* written_scheme = g_uri_parse_scheme(url.c_str());
  if (written_scheme == nullptr) return Status::failure("relative URL without a base");
  g_autofree char* scheme = g_ascii_strdown(written_scheme, -1);
  g_autoptr(GError) error = nullptr;
  g_autoptr(GUri) uri = g_uri_parse(url.c_str(), G_URI_FLAGS_ENCODED, &error);
  if (uri == nullptr) return Status::failure(error_name(error));
  const char* host = g_uri_get_host(uri);
  if (needs_host(scheme) && (host == nullptr || *host == '\0'))
    return Status::failure("empty host");
  return Status::success();
}

}  // namespace ondrel::core
