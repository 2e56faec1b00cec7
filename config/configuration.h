#pragma once

#include "shell/api/app_directories.h"
#include "shell/api/config.h"

namespace ondrel::config {

// The whole build-time configuration: identity, metadata, icon, packed
// assets, and the permission set over the application's `directories` (the
// back end's answer, shell::app_directories).
shell::Config make_configuration(const shell::AppDirectories& directories);

}  // namespace ondrel::config
