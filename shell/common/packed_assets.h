#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ondrel::shell::common {

// The app's own pages, Brotli-compressed, by request path ("/index.html").
using PackedAssets = std::map<std::string, std::vector<std::uint8_t>>;

// The asset a request on the local origin names: its path, "/index.html"
// for the origin itself.
std::string asset_path(std::string path);

// The unpacked contents of the asset at request path `path` ("/notice.html"),
// or nothing when there is none or it is damaged.
std::optional<std::string> unpack_asset(const PackedAssets& assets, const std::string& path);

// The MIME type an asset is served with, by its name's ending.
std::string_view asset_mime_type(std::string_view path);

}  // namespace ondrel::shell::common
