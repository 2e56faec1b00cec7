#include "commands/atomic_write.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "core/file_replacement.h"
#include "core/os_error.h"

namespace ondrel::commands {
namespace {

using core::copy_attributes;
using core::directory_of;
using core::name_temp_beside;
using core::sync_directory;
using core::sync_file;
using core::TempFile;
using core::UniqueFd;

Status os_failure(int err) { return Status::failure(core::os_error_text(err)); }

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
  if (Status s = sync_file(temp.fd.get()); !s) return s;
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
  auto resolved = core::resolve_final_links(path);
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
