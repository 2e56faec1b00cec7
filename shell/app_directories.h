#pragma once

#include <string>

namespace ondrel::shell {

// The application's own directories, derived from its identifier. All paths
// are absolute; none needs to exist.
struct AppDirectories {
  std::string config;      // $XDG_CONFIG_HOME/<identifier>
  std::string data;        // $XDG_DATA_HOME/<identifier>
  std::string local_data;  // the same as `data` on Linux
  std::string cache;       // $XDG_CACHE_HOME/<identifier>
  std::string log;         // $XDG_STATE_HOME/<identifier>/logs
};

}  // namespace ondrel::shell
