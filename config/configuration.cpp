/*
 * Assembles the shell configuration from build constants, the generated icon and packed assets,
 * and the directories the caller passes in.
 */
#include "config/configuration.h"

#include "config/build_config.h"
#include "config/packed_assets.h"
#include "config/permissions.h"
#include "config/window_icon.h"

namespace ondrel::config {

shell::Config make_configuration(const shell::AppDirectories& directories) {
  shell::Config config;
  config.product_name = kProductName;
  config.identifier = kIdentifier;
  config.package = {std::string(kProductName), {kVersionMajor, kVersionMinor, kVersionPatch}};
  config.default_window_icon = window_icon();
  config.packed_assets = packed_assets();
  config.directories = directories;
  // The permissions are computed after config.directories is set, so the file-system scope expands
  // against the directories this config carries.
  config.permissions = make_permission_set(config.directories);
  return config;
}

}  // namespace ondrel::config
