#include "commands/atomic_write.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <optional>
#include <string_view>
#include <vector>

#include "commands/unique_fd.h"
#include "core/os_error.h"

namespace ondrel::commands {
namespace {

constexpr int kMaxLinkHops = 40;  // as the kernel allows when resolving paths
constexpr std::size_t kMaxTempBase = 200;
constexpr int kTempAttempts = 100;

Status os_failure(int err) { return Status::failure(core::os_error_text(err)); }

std::string directory_of(const std::string& path) {
  auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string final_name(const std::string& path) {
  auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Follows symbolic links in the final component until a path that is not a
// link (or does not exist yet) is reached; that is the file to replace.
Result<std::string> resolve_final_links(std::string path) {
  for (int hop = 0; hop < kMaxLinkHops; ++hop) {
    struct stat meta;
    if (::lstat(path.c_str(), &meta) != 0 || !S_ISLNK(meta.st_mode)) return path;
    std::vector<char> target(static_cast<std::size_t>(meta.st_size) + 256);
    ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
    if (n < 0) return Result<std::string>::failure(core::os_error_text(errno));
    if (static_cast<std::size_t>(n) == target.size()) continue;  // grew meanwhile: read again
    std::string link(target.data(), static_cast<std::size_t>(n));
    path = link.front() == '/' ? link : directory_of(path) + "/" + link;
  }
  return Result<std::string>::failure(core::os_error_text(ELOOP));
}

Status write_all(int fd, std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return os_failure(errno);
    if (n == 0) return Status::failure("failed to write whole buffer");
    bytes = bytes.subspan(static_cast<std::size_t>(n));
  }
  return Status::success();
}

// The plain way: truncate and write in place. Only for targets that cannot
// be replaced by a rename.
Status write_in_place(const std::string& path, std::span<const std::uint8_t> bytes) {
  UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0666));
  if (!fd.valid()) return os_failure(errno);
  return write_all(fd.get(), bytes);
}

std::optional<std::string> random_suffix() {
  std::array<unsigned char, 12> noise;
  std::size_t got = 0;
  while (got < noise.size()) {
    ssize_t n = ::getrandom(noise.data() + got, noise.size() - got, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return std::nullopt;
    got += static_cast<std::size_t>(n);
  }
  constexpr std::string_view kChars =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::string suffix;
  for (unsigned char c : noise) suffix.push_back(kChars[c % kChars.size()]);
  return suffix;
}

struct TempFile {
  std::string path;  // empty while the file has no name
  UniqueFd fd;
};

std::string temp_prefix(const std::string& target) {
  return directory_of(target) + "/." + final_name(target).substr(0, kMaxTempBase) + ".";
}

// Gives `temp` a new unpredictable name next to `target`, either by creating
// it (`fd_path` empty) or by linking the unnamed file at `fd_path` there.
// Returns 0 or the errno of the failure.
int name_temp_beside(const std::string& target, mode_t mode, const std::string& fd_path,
                     TempFile& temp) {
  const std::string prefix = temp_prefix(target);
  for (int attempt = 0; attempt < kTempAttempts; ++attempt) {
    auto suffix = random_suffix();
    if (!suffix) return errno ? errno : EIO;
    temp.path = prefix + *suffix;
    if (fd_path.empty()) {
      temp.fd = UniqueFd(
          ::open(temp.path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, mode));
      if (temp.fd.valid()) return 0;
    } else if (::linkat(AT_FDCWD, fd_path.c_str(), AT_FDCWD, temp.path.c_str(),
                        AT_SYMLINK_FOLLOW) == 0) {
      return 0;
    }
    if (errno != EEXIST) {
      temp.path.clear();
      return errno;
    }
  }
  temp.path.clear();
  return EEXIST;
}

// Creates the new file in the directory of `target`; `mode` is reduced by the
// umask (and a default ACL of the directory) as usual. Where the file system
// allows it the file has no name until it is complete, so a crash or a kill
// while it is written leaves nothing behind. Returns 0 or the errno.
int create_temp_beside(const std::string& target, mode_t mode, TempFile& temp) {
  // Naming an unnamed file later goes through /proc/self/fd.
  if (::access("/proc/self/fd", X_OK) == 0) {
    temp.fd =
        UniqueFd(::open(directory_of(target).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode));
    if (temp.fd.valid()) return 0;
    // EISDIR: a kernel without unnamed files; EOPNOTSUPP: a file system.
    if (errno != EISDIR && errno != EOPNOTSUPP) return errno;
  }
  return name_temp_beside(target, mode, "", temp);
}

bool directory_refuses_entries(int err) { return err == EACCES || err == EPERM; }

// Gives the new file the owner, group and permission bits of the one it
// replaces. Ownership is kept where the system allows it (as root); the
// set-user-ID, set-group-ID and sticky bits are not carried over.
Status copy_attributes(int fd, const struct stat& old) {
  if (::fchown(fd, old.st_uid, old.st_gid) != 0)
    (void)::fchown(fd, static_cast<uid_t>(-1), old.st_gid);
  if (::fchmod(fd, old.st_mode & 0777) != 0) return os_failure(errno);
  return Status::success();
}

void sync_directory(const std::string& dir) {
  // The rename has happened; a directory that cannot be synced (some file
  // systems refuse) does not make the saved file any less saved.
  UniqueFd fd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.valid()) (void)::fsync(fd.get());
}

// Writes, flushes and renames the temporary file over `target`. Returns the
// errno of a failing rename separately so the caller can fall back.
Status fill_and_rename(TempFile& temp, const std::string& target,
                       std::span<const std::uint8_t> bytes, const struct stat* old,
                       int& rename_errno) {
  rename_errno = 0;
  if (old) {
    if (Status s = copy_attributes(temp.fd.get(), *old); !s) return s;
  }
  if (Status s = write_all(temp.fd.get(), bytes); !s) return s;
  // EINVAL: a file system that has nothing to flush (it cannot sync at all).
  if (::fsync(temp.fd.get()) != 0 && errno != EINVAL) return os_failure(errno);
  if (temp.path.empty()) {
    const std::string fd_path = "/proc/self/fd/" + std::to_string(temp.fd.get());
    if (int err = name_temp_beside(target, 0, fd_path, temp)) return os_failure(err);
  }
  temp.fd.reset();
  if (::rename(temp.path.c_str(), target.c_str()) != 0) {
    rename_errno = errno;
    return os_failure(errno);
  }
  return Status::success();
}

}  // namespace

Status write_file_atomically(const std::string& path, std::span<const std::uint8_t> bytes) {
  if (path.find('\0') != std::string::npos) return os_failure(EINVAL);
  auto resolved = resolve_final_links(path);
  if (!resolved) return Status::failure(resolved.message());
  const std::string& target = resolved.value();

  struct stat old;
  bool exists = ::stat(target.c_str(), &old) == 0;
  if (!exists && errno != ENOENT) return os_failure(errno);
  if (exists && !S_ISREG(old.st_mode)) return write_in_place(target, bytes);
  // Replacing by rename needs only the directory's permission; a file the
  // user may not write stays refused, as writing it in place would be.
  if (exists && ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0)
    return os_failure(errno);

  TempFile temp;
  if (int err = create_temp_beside(target, exists ? 0600 : 0666, temp)) {
    if (exists && directory_refuses_entries(err)) return write_in_place(target, bytes);
    return os_failure(err);
  }

  int rename_errno = 0;
  Status done = fill_and_rename(temp, target, bytes, exists ? &old : nullptr, rename_errno);
  if (!done) {
    temp.fd.reset();
    if (!temp.path.empty()) (void)::unlink(temp.path.c_str());
    // A sticky directory lets us add our file but not replace another
    // user's; the file itself may still be ours to write.
    if (exists && directory_refuses_entries(rename_errno)) return write_in_place(target, bytes);
    return done;
  }
  sync_directory(directory_of(target));
  return Status::success();
}

}  // namespace ondrel::commands
