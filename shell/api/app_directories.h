#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ondrel::shell {

// The application's own directories, derived from its identifier. All paths
// are absolute; none needs to exist. The comments name where the Linux back
// end puts them.
struct AppDirectories {
  std::string config;      // $XDG_CONFIG_HOME/<identifier>
  std::string data;        // $XDG_DATA_HOME/<identifier>
  std::string local_data;  // the same as `data` on Linux
  std::string cache;       // $XDG_CACHE_HOME/<identifier>
  std::string log;         // $XDG_STATE_HOME/<identifier>/logs
};

// The directories of `identifier` where the platform keeps an application's
// files; the back end's answer (on Linux the XDG base directories).
AppDirectories app_directories(std::string_view identifier);

// The user's own directories, as the platform names them. The comments name
// where the Linux back end finds them.
struct UserDirectories {
  std::string home;
  std::string config;      // $XDG_CONFIG_HOME
  std::string data;        // $XDG_DATA_HOME
  std::string local_data;  // the same as `data` on Linux
  std::string cache;       // $XDG_CACHE_HOME
  std::string runtime;     // $XDG_RUNTIME_DIR
  std::string temp;
  // The XDG user directories; nullopt where the user has none set.
  std::optional<std::string> desktop, documents, downloads, pictures, videos, music, public_share,
      templates;
};

// The user's directories; the back end's answer.
UserDirectories user_directories();

}  // namespace ondrel::shell
