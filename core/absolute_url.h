#pragma once

#include <string_view>

#include "core/status.h"

namespace ondrel::core {

// Succeeds when `text` parses as an absolute URL; otherwise the failure names
// the parse error (e.g. "relative URL without a base").
Status check_absolute_url(std::string_view text);

}  // namespace ondrel::core
