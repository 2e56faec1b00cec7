#pragma once

#include <webkit2/webkit2.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace ondrel::shell::gtk {

using PackedAssets = std::map<std::string, std::vector<std::uint8_t>>;

// Serves the packed (Brotli-compressed) assets on `scheme`://localhost/.
// `assets` must outlive the context.
void register_local_scheme(WebKitWebContext* context, const std::string& scheme,
                           const PackedAssets& assets);

}  // namespace ondrel::shell::gtk
