#pragma once

// Path text operations, done on the text alone (no file-system access),
// with the usual POSIX rules: "/" separates, "." is the current directory,
// ".." its parent.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/api/app_directories.h"

namespace ondrel::shell::facilities {

// Drops "." and empty components and folds ".." into its parent; keeps a
// leading "/" (and a ".." that climbs above a relative start). "" → ".".
std::string normalize_path_text(std::string_view path);
std::string join_paths(const std::vector<std::string>& paths);
// Like join, but from the right-most absolute path, relative to `cwd`.
std::string resolve_paths(const std::vector<std::string>& paths, std::string_view cwd);
std::string path_basename(std::string_view path, std::string_view suffix = {});
std::string path_dirname(std::string_view path);
// From the last "." of the final component ("" when it has none or starts
// with its only one).
std::string path_extname(std::string_view path);

// A well-known directory by name: "appConfig", "appData", "appLocalData",
// "appCache", "appLog", "home", "config", "data", "localData", "cache",
// "runtime", "temp", "desktop", "document", "download", "picture", "video",
// "audio", "public", "template"; nullopt when unknown or unset. The answers
// are the back end's: `app` and `user` as it gave them.
std::optional<std::string> well_known_directory(std::string_view name, const AppDirectories& app,
                                                const UserDirectories& user);

}  // namespace ondrel::shell::facilities
