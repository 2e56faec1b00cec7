#pragma once

#include "shell/api/config.h"

namespace ondrel::config {

// The 32x32 RGBA default window icon, made from icons/32x32.png when building.
shell::Icon window_icon();

}  // namespace ondrel::config
