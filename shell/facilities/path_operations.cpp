/*
 * Implements the path:* operations on path text. normalize_path_text is the core that join_paths
 * and resolve_paths feed, while basename, dirname and extname work on the last component once
 * trailing slashes are trimmed. add_path_operations registers each operation on the dispatcher.
 * Most of them go through add_text_operation, which reads one string argument and rejects the call
 * when it is missing or not a string. Only path:resolve looks at the process, and
 * path:resolve_directory reads its directory lists from the context's configuration.
 */
#include "shell/facilities/path_operations.h"

#include <glib.h>
#include <unistd.h>

#include "core/glib_ptr.h"
#include "core/json_writer.h"
#include "shell/facilities/facility_args.h"
#include "shell/facilities/operations.h"

namespace ondrel::shell::facilities {

// Splits on "/" and walks the parts left to right, with kept holding views into path. For example
// "/a/./b/../c" leaves kept as [a, c] and gives "/a/c", while "x/../../y" gives "../y" because a
// ".." with no name to pop is kept.
std::string normalize_path_text(std::string_view path) {
  const bool absolute = path.starts_with('/');
  std::vector<std::string_view> kept;
  size_t start = 0;
  // The bound is inclusive so the text after the last "/" is read; once no "/" is left, min turns
  // npos into the end, start passes the size and the loop stops.
  while (start <= path.size()) {
    size_t end = std::min(path.find('/', start), path.size());
    std::string_view part = path.substr(start, end - start);
    start = end + 1;
    if (part.empty() || part == ".") continue;
    if (part == ".." && !kept.empty() && kept.back() != "..") {
      kept.pop_back();
    } else if (part == ".." && absolute) {
      continue;  // the root's parent is the root
    } else {
      kept.push_back(part);
    }
  }
  // An absolute path that folds away entirely, such as "/..", still yields "/"; only a relative
  // one falls back to ".".
  std::string out = absolute ? "/" : "";
  for (size_t i = 0; i < kept.size(); ++i) {
    if (i > 0) out += '/';
    out += kept[i];
  }
  return out.empty() ? "." : out;
}

// Empty entries add no separator, and the result is normalized: {"a", "", "../b"} gives "b", and a
// list of only empty entries gives ".".
std::string join_paths(const std::vector<std::string>& paths) {
  std::string joined;
  for (const auto& path : paths) {
    if (path.empty()) continue;
    if (!joined.empty()) joined += '/';
    joined += path;
  }
  return normalize_path_text(joined);
}

// cwd goes first and each absolute path drops everything before it: with cwd "/home/u", {"x",
// "/etc", "y"} gives "/etc/y", and an empty list gives cwd normalized.
std::string resolve_paths(const std::vector<std::string>& paths, std::string_view cwd) {
  std::vector<std::string> from_last_absolute{std::string(cwd)};
  for (const auto& path : paths) {
    if (path.starts_with('/')) from_last_absolute.clear();
    from_last_absolute.push_back(path);
  }
  return join_paths(from_last_absolute);
}

namespace {

std::string_view trim_trailing_slashes(std::string_view path) {
  while (path.size() > 1 && path.ends_with('/')) path.remove_suffix(1);
  return path;
}

}  // namespace

std::string path_basename(std::string_view path, std::string_view suffix) {
  path = trim_trailing_slashes(path);
  if (path == "/") return "";
  // With no "/", rfind gives npos and adding one wraps to zero, so the whole text is the base.
  std::string_view base = path.substr(path.rfind('/') + 1);
  // The suffix goes only when something remains: ("a.txt", ".txt") gives "a", but (".txt", ".txt")
  // keeps ".txt".
  if (!suffix.empty() && base.size() > suffix.size() && base.ends_with(suffix))
    base.remove_suffix(suffix.size());
  return std::string(base);
}

std::string path_dirname(std::string_view path) {
  path = trim_trailing_slashes(path);
  size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return ".";
  // Slashes before the last name are trimmed too: "a//b" gives "a", and "/a" leaves an empty
  // prefix, answered as "/".
  std::string_view dir = trim_trailing_slashes(path.substr(0, slash));
  return dir.empty() ? "/" : std::string(dir);
}

std::string path_extname(std::string_view path) {
  std::string base = path_basename(path);
  // A leading dot marks a hidden name: ".bashrc" gives "", "a.tar.gz" gives ".gz" and "a." gives
  // ".".
  size_t dot = base.rfind('.');
  if (dot == std::string::npos || dot == 0) return "";
  return base.substr(dot);
}

std::optional<std::string> well_known_directory(std::string_view name, const AppDirectories& app,
                                                const UserDirectories& user) {
  const std::pair<std::string_view, const std::string*> dirs[] = {
      {"appConfig", &app.config}, {"appData", &app.data},     {"appLocalData", &app.local_data},
      {"appCache", &app.cache},   {"appLog", &app.log},       {"home", &user.home},
      {"config", &user.config},   {"data", &user.data},       {"localData", &user.local_data},
      {"cache", &user.cache},     {"runtime", &user.runtime}, {"temp", &user.temp},
  };
  for (const auto& [key, dir] : dirs)
    if (name == key) return *dir;
  // These entries are optional, so an unset one yields nullopt just like an unknown name.
  const std::pair<std::string_view, const std::optional<std::string>*> user_dirs[] = {
      {"desktop", &user.desktop},     {"document", &user.documents}, {"download", &user.downloads},
      {"picture", &user.pictures},    {"video", &user.videos},       {"audio", &user.music},
      {"public", &user.public_share}, {"template", &user.templates},
  };
  for (const auto& [key, dir] : user_dirs)
    if (name == key) return *dir;
  return std::nullopt;
}

namespace {

std::string current_directory() {
  core::CharPtr cwd(g_get_current_dir());
  return cwd.get();
}

// Registers an operation that takes the string `key` and answers a string.
template <class F>
void add_text_operation(FacilityDispatcher& d, std::string name, const char* key, F f) {
  // key is captured as a bare pointer; each caller passes a string literal.
  d.add(std::move(name), [key, f](FacilityContext&, CommandCall& call) {
    FacilityArgs args(call.name, call.args);
    auto path = args.string(key);
    if (!path.ok()) return call.reply.reject(path.message());
    call.reply.resolve(f(path.value(), args));
  });
}

}  // namespace

void add_path_operations(FacilityDispatcher& d) {
  add_text_operation(d, "path:basename", "path", [](const std::string& p, FacilityArgs& args) {
    // An ext that is absent, null or not a string is treated as no suffix rather than rejected.
    auto ext = args.optional_string("ext");
    return core::json_string(path_basename(p, ext.ok() && ext.value() ? *ext.value() : ""));
  });
  add_text_operation(d, "path:dirname", "path", [](const std::string& p, FacilityArgs&) {
    return core::json_string(path_dirname(p));
  });
  add_text_operation(d, "path:extname", "path", [](const std::string& p, FacilityArgs&) {
    return core::json_string(path_extname(p));
  });
  add_text_operation(d, "path:is_absolute", "path", [](const std::string& p, FacilityArgs&) {
    return json_bool(p.starts_with('/'));
  });
  add_text_operation(d, "path:normalize", "path", [](const std::string& p, FacilityArgs&) {
    return core::json_string(normalize_path_text(p));
  });
  d.add("path:join", [](FacilityContext&, CommandCall& call) {
    auto paths = FacilityArgs(call.name, call.args).string_array("paths");
    if (!paths.ok()) return call.reply.reject(paths.message());
    call.reply.resolve(core::json_string(join_paths(paths.value())));
  });
  d.add("path:resolve", [](FacilityContext&, CommandCall& call) {
    auto paths = FacilityArgs(call.name, call.args).string_array("paths");
    if (!paths.ok()) return call.reply.reject(paths.message());
    // The current directory is read on every call, so a change of directory between calls changes
    // the answer.
    call.reply.resolve(core::json_string(resolve_paths(paths.value(), current_directory())));
  });
  d.add("path:resolve_directory", [](FacilityContext& c, CommandCall& call) {
    auto name = FacilityArgs(call.name, call.args).string("directory");
    if (!name.ok()) return call.reply.reject(name.message());
    auto dir = well_known_directory(name.value(), c.config.directories, c.config.user_directories);
    if (!dir) return call.reply.reject("unknown directory \"" + name.value() + "\"");
    call.reply.resolve(core::json_string(*dir));
  });
}

}  // namespace ondrel::shell::facilities
