#pragma once

#include <webkit2/webkit2.h>

#include <string>

#include "shell/common/packed_assets.h"

namespace ondrel::shell::gtk {

// Serves the packed (Brotli-compressed) assets on `scheme`://localhost/.
// `assets` must outlive the context.
void register_local_scheme(WebKitWebContext* context, const std::string& scheme,
                           const common::PackedAssets& assets);

}  // namespace ondrel::shell::gtk
