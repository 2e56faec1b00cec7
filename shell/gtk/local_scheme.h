#pragma once

#include <webkit2/webkit2.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace ondrel::shell::gtk {

using PackedAssets = std::map<std::string, std::vector<std::uint8_t>>;

// Serves the packed (Brotli-compressed) assets on `scheme`://localhost/.
// `assets` must outlive the context.
void register_local_scheme(WebKitWebContext* context, const std::string& scheme,
                           const PackedAssets& assets);

// The unpacked contents of the asset at request path `path` ("/notice.html"),
// or nothing when there is none or it is damaged.
std::optional<std::string> unpack_asset(const PackedAssets& assets, const std::string& path);

}  // namespace ondrel::shell::gtk
