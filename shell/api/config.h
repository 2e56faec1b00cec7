#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "shell/api/app_directories.h"
#include "shell/api/permission_set.h"

namespace ondrel::shell {

struct SemanticVersion {
  unsigned major = 0, minor = 0, patch = 0;
  std::string to_string() const {
    return std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
  }
};

struct PackageInfo {
  std::string name;
  SemanticVersion version;
};

struct Icon {
  unsigned width = 0, height = 0;
  std::vector<std::uint8_t> rgba;  // width * height * 4 bytes
};

// Build-time configuration handed to the shell when the application is built.
struct Config {
  std::string product_name;
  std::string identifier;  // reverse-domain application id
  PackageInfo package;
  Icon default_window_icon;
  // Request path -> Brotli-compressed contents, served on the local origin.
  std::map<std::string, std::vector<std::uint8_t>> packed_assets;
  AppDirectories directories;
  // The user's directories, which pages may ask for by name.
  UserDirectories user_directories;
  // What the pages may call among the shell's facility operations.
  PermissionSet permissions;
};

}  // namespace ondrel::shell
