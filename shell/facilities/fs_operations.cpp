// fs:* — reading, listing and creating directories inside the application's
// own directories. Every path goes through the file-system scope first, and
// the operation then works on the canonical path the scope admitted.
#include <fcntl.h>
#include <glib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <memory>
#include <span>

#include "core/base64.h"
#include "core/glib_ptr.h"
#include "core/json_writer.h"
#include "core/os_error.h"
#include "core/read_limit.h"
#include "core/unique_fd.h"
#include "core/utf8.h"
#include "shell/api/answer_in_task.h"
#include "shell/facilities/facility_args.h"
#include "shell/facilities/operations.h"
#include "shell/facilities/permission_check.h"

namespace ondrel::shell::facilities {
namespace {

// Builds the text of a system failure: failed("open", "/a/b", ENOENT) gives "failed to open /a/b:
// " followed by os_error_text's wording for ENOENT.
std::string failed(std::string_view what, const std::string& path, int error) {
  return "failed to " + std::string(what) + " " + core::utf8_lossy(path) + ": " +
         core::os_error_text(error);
}

// Worded like failed, so both size checks in read_whole_file report the same text.
std::string too_large(const std::string& path) {
  return "failed to read " + core::utf8_lossy(path) + ": larger than 50 MiB";
}

// The canonical path of the call's "path" argument when the scope admits it.
Result<std::string> scoped_path(FacilityContext& c, CommandCall& call) {
  // A missing or mistyped path fails here, before the scope is asked.
  auto path = FacilityArgs(call.name, call.args).string("path");
  if (!path.ok()) return path;
  return allowed_path(c.config.permissions, call.name, path.value());
}

// The errno behind a GFileError, for the same text as the system's own
// failures; GLib keeps only the kind.
int errno_of(const GError* error) {
  static const std::pair<GFileError, int> kCodes[] = {
      {G_FILE_ERROR_ACCES, EACCES}, {G_FILE_ERROR_NOENT, ENOENT},
      {G_FILE_ERROR_ISDIR, EISDIR}, {G_FILE_ERROR_NOTDIR, ENOTDIR},
      {G_FILE_ERROR_LOOP, ELOOP},   {G_FILE_ERROR_NAMETOOLONG, ENAMETOOLONG},
      {G_FILE_ERROR_NOMEM, ENOMEM}, {G_FILE_ERROR_MFILE, EMFILE},
      {G_FILE_ERROR_NFILE, ENFILE}, {G_FILE_ERROR_PERM, EPERM},
      {G_FILE_ERROR_INTR, EINTR},   {G_FILE_ERROR_NXIO, ENXIO},
      {G_FILE_ERROR_NODEV, ENODEV}, {G_FILE_ERROR_FAULT, EFAULT},
      {G_FILE_ERROR_INVAL, EINVAL}, {G_FILE_ERROR_AGAIN, EAGAIN},
  };
  // A code not in the table, or an error from another GLib domain, reads as EIO.
  if (error->domain == G_FILE_ERROR)
    for (const auto& [code, number] : kCodes)
      if (error->code == code) return number;
  return EIO;
}

// A whole file's bytes as GLib read them.
struct FileContent {
  // Owns GLib's buffer; bytes() and text() are views that stay valid only as long as this object.
  core::CharPtr data;
  gsize size = 0;
  std::span<const std::uint8_t> bytes() const {
    return {reinterpret_cast<const std::uint8_t*>(data.get()), size};
  }
  std::string_view text() const { return {data.get(), size}; }
};

// Reads a regular file of at most 50 MiB whole. The size is checked before
// anything is read, and again after, for a file that grew meanwhile.
Result<FileContent> read_whole_file(const std::string& path) {
  using R = Result<FileContent>;
  struct stat info {};
  // stat follows symbolic links, so a link to a regular file is read as that file.
  if (::stat(path.c_str(), &info) != 0) return R::failure(failed("open", path, errno));
  // Anything but a regular file, such as a directory, device or pipe, is refused with the EISDIR
  // text.
  if (!S_ISREG(info.st_mode)) return R::failure(failed("read", path, EISDIR));
  if (static_cast<std::uint64_t>(info.st_size) > core::kReadLimit)
    return R::failure(too_large(path));
  FileContent content;
  gchar* data = nullptr;
  core::ErrorSlot error;
  // GLib reports only a GError, so its kind is mapped back to an errno to keep the same wording as
  // the other failures.
  if (!g_file_get_contents(path.c_str(), &data, &content.size, error.out()))
    return R::failure(failed("open", path, errno_of(error.get())));
  content.data.reset(data);
  if (content.size > core::kReadLimit) return R::failure(too_large(path));
  return R(std::move(content));
}

Result<std::string> list_directory(const std::string& path) {
  using R = Result<std::string>;
  core::ErrorSlot error;
  core::DirPtr dir(g_dir_open(path.c_str(), 0, error.out()));
  if (!dir) return R::failure(failed("read the directory", path, errno_of(error.get())));
  struct Entry {
    std::string name;
    mode_t link_mode, mode;
  };
  std::vector<Entry> entries;
  // GDir leaves out "." and "..".
  while (const char* name = g_dir_read_name(dir.get())) {
    // Each entry is examined by its full path: lstat tells whether the entry is itself a link, and
    // stat tells what a link points to.
    const std::string entry = path + "/" + name;
    struct stat link_info {
    }, info{};
    if (::lstat(entry.c_str(), &link_info) != 0) continue;  // gone since it was listed
    // A dangling link fails stat and keeps the link's own mode, so it lists as a symlink that is
    // neither a file nor a directory.
    if (::stat(entry.c_str(), &info) != 0) info = link_info;
    entries.push_back({name, link_info.st_mode, info.st_mode});
  }
  // Sorting by name in byte order makes the listing independent of the order the directory yields
  // its entries.
  std::sort(entries.begin(), entries.end(),
            [](const Entry& a, const Entry& b) { return a.name < b.name; });
  core::JsonWriter json;
  json.begin_array();
  // Names that are not valid UTF-8 are converted lossily; isDirectory and isFile follow links, and
  // isSymlink does not.
  for (const auto& e : entries) {
    json.begin_object()
        .key("name")
        .string(core::utf8_lossy(e.name))
        .key("isDirectory")
        .boolean(S_ISDIR(e.mode))
        .key("isFile")
        .boolean(S_ISREG(e.mode))
        .key("isSymlink")
        .boolean(S_ISLNK(e.link_mode))
        .end_object();
  }
  return R(json.end_array().take());
}

Status make_directory(const std::string& path, bool recursive) {
  if (::mkdir(path.c_str(), 0777) == 0) return Status::success();
  int error = errno;
  // Only in recursive mode is an existing directory accepted; an existing file at the path still
  // fails with EEXIST.
  if (recursive && error == EEXIST) {
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) return Status::success();
  }
  // A non-recursive call, or any error other than a missing parent, fails at once.
  if (!recursive || error != ENOENT) return Status::failure(failed("create", path, error));
  size_t slash = path.rfind('/');
  // With no slash, or only the leading one, there is no parent left to make, so "/a" fails instead
  // of recursing into an empty path.
  if (slash == 0 || slash == std::string::npos)
    return Status::failure(failed("create", path, error));
  // For /x/y/z with only /x existing: /x/y/z gets ENOENT, /x/y is made the same way, and /x/y/z is
  // then tried once more without recursion.
  Status parent = make_directory(path.substr(0, slash), true);
  if (!parent.ok()) return parent;
  return make_directory(path, false);
}

// Reads a text file one line at a time for the page.
class LineReader : public Resource {
 public:
  // Takes ownership of the descriptor; the lines are read from it on demand, one buffer fill at a
  // time.
  explicit LineReader(core::UniqueFd file) : file_(std::move(file)) {}
  // The next line without its end ("\n" or "\r\n"); nullopt at the end.
  Result<std::optional<std::string>> next() {
    using R = Result<std::optional<std::string>>;
    std::string line;
    for (;;) {
      // The buffer is refilled only once every byte already read has been taken.
      if (start_ == end_) {
        auto filled = fill();
        if (!filled) return R::failure(filled.error().text());
        if (filled.value() == 0) {
          // At end of file with nothing read since the last line end, the reader is finished;
          // otherwise the unterminated last line is returned.
          if (line.empty() && !pending_) return R(std::nullopt);
          break;
        }
      }
      // pending_ marks that a line has begun, so end of file ends that line instead of reporting
      // the end of the file.
      pending_ = true;
      const char* begin = buffer_.data() + start_;
      // Only the untaken bytes are searched; a line longer than the buffer is gathered across
      // several fills.
      const char* newline = static_cast<const char*>(std::memchr(begin, '\n', end_ - start_));
      if (newline == nullptr) {
        line.append(begin, end_ - start_);
        start_ = end_;
        continue;
      }
      line.append(begin, static_cast<std::size_t>(newline - begin));
      start_ += static_cast<std::size_t>(newline - begin) + 1;
      break;
    }
    pending_ = false;
    // A "\r\n" ending leaves the \r in line, so "a\r\n" yields "a".
    if (line.ends_with('\r')) line.pop_back();
    // Invalid UTF-8 is replaced lossily so the line can go out as a JSON string.
    return R(core::utf8_lossy(line));
  }

 private:
  // Reads the next bytes of the file into the empty buffer; 0 at its end.
  core::OsResult<std::size_t> fill() {
    for (;;) {
      ssize_t n = ::read(file_.get(), buffer_.data(), buffer_.size());
      // A read interrupted by a signal is retried rather than reported.
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return core::OsError::last();
      start_ = 0;
      end_ = static_cast<std::size_t>(n);
      return end_;
    }
  }

  core::UniqueFd file_;
  std::array<char, 65536> buffer_{};
  std::size_t start_ = 0, end_ = 0;  // the bytes read but not yet taken
  bool pending_ = false;             // characters read since the last line end
};

// Runs `work` (which yields an answer) on a worker thread.
template <class Work>
void in_background(FacilityContext& c, CommandCall& call, Work work) {
  // The reply is moved into the task, so the operation must not touch call.reply after this call.
  answer_in_task(c.app.tasks(), std::move(call.reply), work);
}

}  // namespace

void add_fs_operations(FacilityDispatcher& d) {
  d.add("fs:exists", [](FacilityContext& c, CommandCall& call) {
    auto path = scoped_path(c, call);
    if (!path.ok()) return call.reply.reject(path.message());
    struct stat info {};
    // Any path that stat reaches counts, directories included; a failure of any kind, such as no
    // permission, answers false.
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
    // The path is captured by value, so the worker thread holds its own copy.
    in_background(c, call, [path = path.value()]() -> Result<std::string> {
      auto content = read_whole_file(path);
      if (!content.ok()) return Result<std::string>::failure(content.message());
      // The bytes go to the page as a Base64 JSON string, so binary content survives the trip.
      return core::JsonWriter().string(core::base64_encode(content.value().bytes())).take();
    });
  });
  d.add("fs:read_text_file", [](FacilityContext& c, CommandCall& call) {
    auto path = scoped_path(c, call);
    if (!path.ok()) return call.reply.reject(path.message());
    in_background(c, call, [path = path.value()]() -> Result<std::string> {
      auto content = read_whole_file(path);
      if (!content.ok()) return Result<std::string>::failure(content.message());
      // Invalid UTF-8 is replaced lossily rather than failing the read.
      return core::json_string(core::utf8_lossy(content.value().text()));
    });
  });
  d.add("fs:read_text_file_lines", [](FacilityContext& c, CommandCall& call) {
    auto path = scoped_path(c, call);
    if (!path.ok()) return call.reply.reject(path.message());
    // O_CLOEXEC keeps the descriptor out of any program this process later executes.
    core::UniqueFd file(::open(path.value().c_str(), O_RDONLY | O_CLOEXEC));
    if (!file.valid()) return call.reply.reject(failed("open", path.value(), errno));
    // The reader is registered under the calling window, so the dispatcher's page_changed closes
    // it with that page; the answer is its id.
    auto rid = c.resources.add(std::make_shared<LineReader>(std::move(file)), call.window_label);
    if (!rid.ok()) return call.reply.reject(rid.message());
    call.reply.resolve(std::to_string(rid.value()));
  });
  d.add("fs:read_text_file_lines_next", [](FacilityContext& c, CommandCall& call) {
    auto rid = FacilityArgs(call.name, call.args).id("rid");
    if (!rid.ok()) return call.reply.reject(rid.message());
    // Any id that does not yield a line reader is rejected.
    auto reader = c.resources.get<LineReader>(rid.value());
    if (!reader) return call.reply.reject("no line reader with id " + std::to_string(rid.value()));
    auto line = reader->next();
    // A read error leaves the reader open, and resources:close can still release it.
    if (!line.ok()) return call.reply.reject("failed to read a line: " + line.message());
    if (!line.value()) {
      // The reader is closed at the end, so a later call with the same id fails as unknown.
      c.resources.close(rid.value());  // the end: nothing more to hold
      return call.reply.resolve(core::JsonWriter()
                                    .begin_object()
                                    .key("line")
                                    .null()
                                    .key("done")
                                    .boolean(true)
                                    .end_object()
                                    .take());
    }
    // Each line is answered with done false; only the end gives a null line with done true.
    call.reply.resolve(core::JsonWriter()
                           .begin_object()
                           .key("line")
                           .string(*line.value())
                           .key("done")
                           .boolean(false)
                           .end_object()
                           .take());
  });
}

}  // namespace ondrel::shell::facilities
