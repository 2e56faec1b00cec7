#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ondrel::core {

// Converts a file URL to a local path (raw bytes, not necessarily UTF-8).
// Converts when the host is absent or "localhost" and the path begins with
// "/"; percent-escapes are decoded to bytes. The scheme is not examined.
std::optional<std::string> file_url_to_path(std::string_view url);

}  // namespace ondrel::core
