#pragma once

#include "shell/config.h"

namespace ondrel::config {

// The whole build-time configuration: identity, metadata, icon, packed assets.
shell::Config make_configuration();

}  // namespace ondrel::config
