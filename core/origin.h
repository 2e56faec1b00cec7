#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ondrel::core {

// The origin of an absolute URL: scheme and host lower-cased, the port made
// explicit (default ports filled in for http, https, ws, wss).
struct Origin {
  std::string scheme;
  std::string host;
  int port = -1;  // -1: the scheme has no port (e.g. a custom scheme)
  bool operator==(const Origin&) const = default;
};

std::optional<Origin> parse_origin(std::string_view url);

// True when `url` parses and lies on `origin_url`'s origin.
bool same_origin(std::string_view url, std::string_view origin_url);

}  // namespace ondrel::core
