#pragma once

#include <string>
#include <string_view>

#include "core/status.h"

namespace ondrel::app {

// The main window's first address: `base` with every trailing "/" removed and
// "/dashboard" appended; fails with the URL parser's error name when the
// result is not an absolute URL.
Result<std::string> start_address(std::string_view base);

}  // namespace ondrel::app
