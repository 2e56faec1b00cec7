// The application's directories on Linux: the XDG base directories as GLib
// reads them. The log directory is $XDG_STATE_HOME/<identifier>/logs: logs
// are state, not configuration or data.
#include <glib.h>

#include "shell/app_directories.h"

namespace ondrel::shell {
namespace {

std::string child(const char* base, std::string_view name) {
  return std::string(base) + "/" + std::string(name);
}

}  // namespace

AppDirectories app_directories(std::string_view identifier) {
  AppDirectories dirs;
  dirs.config = child(g_get_user_config_dir(), identifier);
  dirs.data = child(g_get_user_data_dir(), identifier);
  dirs.local_data = dirs.data;
  dirs.cache = child(g_get_user_cache_dir(), identifier);
  dirs.log = child(g_get_user_state_dir(), identifier) + "/logs";
  return dirs;
}

}  // namespace ondrel::shell
