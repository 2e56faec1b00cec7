// The application's and the user's directories on Linux: the XDG base and
// user directories as GLib reads them. The log directory is
// $XDG_STATE_HOME/<identifier>/logs: logs are state, not configuration or
// data.
#include <glib.h>

#include "shell/api/app_directories.h"

namespace ondrel::shell {
namespace {

std::string child(const char* base, std::string_view name) {
  return std::string(base) + "/" + std::string(name);
}

std::optional<std::string> special(GUserDirectory which) {
  const char* dir = g_get_user_special_dir(which);
  return dir ? std::optional<std::string>(dir) : std::nullopt;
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

UserDirectories user_directories() {
  UserDirectories dirs;
  dirs.home = g_get_home_dir();
  dirs.config = g_get_user_config_dir();
  dirs.data = g_get_user_data_dir();
  dirs.local_data = dirs.data;
  dirs.cache = g_get_user_cache_dir();
  dirs.runtime = g_get_user_runtime_dir();
  dirs.temp = g_get_tmp_dir();
  dirs.desktop = special(G_USER_DIRECTORY_DESKTOP);
  dirs.documents = special(G_USER_DIRECTORY_DOCUMENTS);
  dirs.downloads = special(G_USER_DIRECTORY_DOWNLOAD);
  dirs.pictures = special(G_USER_DIRECTORY_PICTURES);
  dirs.videos = special(G_USER_DIRECTORY_VIDEOS);
  dirs.music = special(G_USER_DIRECTORY_MUSIC);
  dirs.public_share = special(G_USER_DIRECTORY_PUBLIC_SHARE);
  dirs.templates = special(G_USER_DIRECTORY_TEMPLATES);
  return dirs;
}

}  // namespace ondrel::shell
