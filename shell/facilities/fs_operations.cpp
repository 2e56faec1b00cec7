// fs:* — reading, listing and creating directories inside the application's
// own directories. Every path goes through the file-system scope first, and
// the operation then works on the canonical path the scope admitted.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>

#include "core/base64.h"
#include "core/json_writer.h"
#include "core/os_error.h"
#include "core/utf8.h"
#include "shell/facilities/facility_args.h"
#include "shell/facilities/operations.h"

namespace ondrel::shell {
namespace {

constexpr off_t kReadLimit = 52'428'800;  // 50 MiB, as for the application's own reader

struct FdCloser {
  int fd;
  ~FdCloser() {
    if (fd >= 0) ::close(fd);
  }
};
struct DirCloser {
  void operator()(DIR* dir) const { ::closedir(dir); }
};
struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

std::string failed(std::string_view what, const std::string& path, int error) {
  return "failed to " + std::string(what) + " " + core::utf8_lossy(path) + ": " +
         core::os_error_text(error);
}

// The canonical path of the call's "path" argument when the scope admits it.
Result<std::string> scoped_path(FacilityContext& c, CommandCall& call) {
  auto path = FacilityArgs(call.name, call.args).string("path");
  if (!path.ok()) return path;
  return allowed_path(c.config.permissions, call.name, path.value());
}

Result<std::string> read_whole_file(const std::string& path) {
  using R = Result<std::string>;
  FdCloser file{::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
  if (file.fd < 0) return R::failure(failed("open", path, errno));
  struct stat info {};
  if (::fstat(file.fd, &info) != 0) return R::failure(failed("read", path, errno));
  if (!S_ISREG(info.st_mode)) return R::failure(failed("read", path, EISDIR));
  if (info.st_size > kReadLimit)
    return R::failure("failed to read " + core::utf8_lossy(path) + ": larger than 50 MiB");
  std::string content;
  char buffer[65536];
  for (;;) {
    ssize_t n = ::read(file.fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return R::failure(failed("read", path, errno));
    if (n == 0) return R(std::move(content));
    if (content.size() + static_cast<size_t>(n) > static_cast<size_t>(kReadLimit))
      return R::failure("failed to read " + core::utf8_lossy(path) + ": larger than 50 MiB");
    content.append(buffer, static_cast<size_t>(n));
  }
}

Result<std::string> list_directory(const std::string& path) {
  using R = Result<std::string>;
  std::unique_ptr<DIR, DirCloser> dir(::opendir(path.c_str()));
  if (!dir) return R::failure(failed("read the directory", path, errno));
  struct Entry {
    std::string name;
    mode_t link_mode, mode;
  };
  std::vector<Entry> entries;
  errno = 0;
  while (dirent* entry = ::readdir(dir.get())) {
    std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    struct stat link_info {
    }, info{};
    if (::fstatat(::dirfd(dir.get()), name.c_str(), &link_info, AT_SYMLINK_NOFOLLOW) != 0)
      continue;  // gone since it was listed
    if (::fstatat(::dirfd(dir.get()), name.c_str(), &info, 0) != 0) info = link_info;
    entries.push_back({std::move(name), link_info.st_mode, info.st_mode});
  }
  if (errno != 0) return R::failure(failed("read the directory", path, errno));
  std::sort(entries.begin(), entries.end(),
            [](const Entry& a, const Entry& b) { return a.name < b.name; });
  std::string json = "[";
  for (const auto& e : entries) {
    if (json.size() > 1) json += ',';
    json += "{\"name\":" + core::json_string(core::utf8_lossy(e.name)) +
            ",\"isDirectory\":" + json_bool(S_ISDIR(e.mode)) +
            ",\"isFile\":" + json_bool(S_ISREG(e.mode)) +
            ",\"isSymlink\":" + json_bool(S_ISLNK(e.link_mode)) + "}";
  }
  return R(json + "]");
}

Status make_directory(const std::string& path, bool recursive) {
  if (::mkdir(path.c_str(), 0777) == 0) return Status::success();
  int error = errno;
  if (recursive && error == EEXIST) {
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) return Status::success();
  }
  if (!recursive || error != ENOENT) return Status::failure(failed("create", path, error));
  size_t slash = path.rfind('/');
  if (slash == 0 || slash == std::string::npos)
    return Status::failure(failed("create", path, error));
  Status parent = make_directory(path.substr(0, slash), true);
  if (!parent.ok()) return parent;
  return make_directory(path, false);
}

// Reads a text file one line at a time for the page.
class LineReader : public Resource {
 public:
  explicit LineReader(std::FILE* file) : file_(file) {}
  // The next line without its end ("\n" or "\r\n"); nullopt at the end.
  Result<std::optional<std::string>> next() {
    using R = Result<std::optional<std::string>>;
    std::string line;
    for (;;) {
      int c = std::getc(file_.get());
      if (c == EOF) {
        if (std::ferror(file_.get())) return R::failure(core::os_error_text(errno));
        if (line.empty() && !pending_) return R(std::nullopt);
        break;
      }
      pending_ = true;
      if (c == '\n') break;
      line.push_back(static_cast<char>(c));
    }
    pending_ = false;
    if (line.ends_with('\r')) line.pop_back();
    return R(core::utf8_lossy(line));
  }

 private:
  std::unique_ptr<std::FILE, FileCloser> file_;
  bool pending_ = false;  // characters read since the last line end
};

// Runs `work` (which yields an answer) on a worker thread.
template <class Work>
void in_background(FacilityContext& c, CommandCall& call, Work work) {
  c.app.tasks().spawn([reply = std::make_shared<Reply>(std::move(call.reply)), work]() mutable {
    Result<std::string> json = work();
    if (json.ok())
      reply->resolve(std::move(json.value()));
    else
      reply->reject(json.message());
  });
}

}  // namespace

void add_fs_operations(FacilityDispatcher& d) {
  d.add("fs:exists", [](FacilityContext& c, CommandCall& call) {
    auto path = scoped_path(c, call);
    if (!path.ok()) return call.reply.reject(path.message());
    struct stat info {};
    call.reply.resolve(json_bool(::stat(path.value().c_str(), &info) == 0));
  });
  d.add("fs:mkdir", [](FacilityContext& c, CommandCall& call) {
    auto recursive = FacilityArgs(call.name, call.args).optional_bool("recursive");
    if (!recursive.ok()) return call.reply.reject(recursive.message());
    auto path = scoped_path(c, call);
    if (!path.ok()) return call.reply.reject(path.message());
    answer(call, make_directory(path.value(), recursive.value().value_or(false)));
  });
  d.add("fs:read_dir", [](FacilityContext& c, CommandCall& call) {
    auto path = scoped_path(c, call);
    if (!path.ok()) return call.reply.reject(path.message());
    answer(call, list_directory(path.value()));
  });
  d.add("fs:read_file", [](FacilityContext& c, CommandCall& call) {
    auto path = scoped_path(c, call);
    if (!path.ok()) return call.reply.reject(path.message());
    in_background(c, call, [path = path.value()]() -> Result<std::string> {
      auto content = read_whole_file(path);
      if (!content.ok()) return content;
      const auto& bytes = content.value();
      return "\"" +
             core::base64_encode(
                 {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()}) +
             "\"";
    });
  });
  d.add("fs:read_text_file", [](FacilityContext& c, CommandCall& call) {
    auto path = scoped_path(c, call);
    if (!path.ok()) return call.reply.reject(path.message());
    in_background(c, call, [path = path.value()]() -> Result<std::string> {
      auto content = read_whole_file(path);
      if (!content.ok()) return content;
      return core::json_string(core::utf8_lossy(content.value()));
    });
  });
  d.add("fs:read_text_file_lines", [](FacilityContext& c, CommandCall& call) {
    auto path = scoped_path(c, call);
    if (!path.ok()) return call.reply.reject(path.message());
    std::FILE* file = std::fopen(path.value().c_str(), "rbe");
    if (!file) return call.reply.reject(failed("open", path.value(), errno));
    auto rid = c.resources.add(std::make_shared<LineReader>(file), call.window_label);
    if (!rid.ok()) return call.reply.reject(rid.message());
    call.reply.resolve(std::to_string(rid.value()));
  });
  d.add("fs:read_text_file_lines_next", [](FacilityContext& c, CommandCall& call) {
    auto rid = FacilityArgs(call.name, call.args).id("rid");
    if (!rid.ok()) return call.reply.reject(rid.message());
    auto reader = c.resources.get<LineReader>(rid.value());
    if (!reader) return call.reply.reject("no line reader with id " + std::to_string(rid.value()));
    auto line = reader->next();
    if (!line.ok()) return call.reply.reject("failed to read a line: " + line.message());
    if (!line.value()) {
      c.resources.close(rid.value());  // the end: nothing more to hold
      return call.reply.resolve("{\"line\":null,\"done\":true}");
    }
    call.reply.resolve("{\"line\":" + core::json_string(*line.value()) + ",\"done\":false}");
  });
}

}  // namespace ondrel::shell
