/*
 * Replaces a file's content through a temporary file beside the target. The old file's attributes
 * are copied onto it, then it is written, synced, named and renamed over the target, and the
 * directory is synced. A non-regular target, or an existing file in a directory that refuses the
 * new entry or the rename, is truncated and written in place instead. A temporary file that has a
 * path is unlinked when a later step fails.
 */
#include "commands/atomic_write.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "core/file_replacement.h"
#include "core/os_error.h"
#include "core/temp_file.h"

namespace ondrel::commands {
namespace {

using core::OsError;
using core::OsStatus;
using core::TempFile;
using core::UniqueFd;

OsStatus write_all(int fd, std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    // An interrupted write is retried. Any other negative result ends with that errno.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return OsError::last();
    // A write that makes no progress would loop forever, so it fails with error code 0.
    if (n == 0) return OsError(0, "failed to write whole buffer");
    // A partial write advances the span: with 10 bytes and 4 written, 6 remain for the next call.
    bytes = bytes.subspan(static_cast<std::size_t>(n));
  }
  return {};
}

// The plain way: truncate and write in place. Only for targets that cannot
// be replaced by a rename.
Status write_in_place(const std::string& path, std::span<const std::uint8_t> bytes) {
  UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0666));
  if (!fd.valid()) return OsStatus(OsError::last()).status();
  return write_all(fd.get(), bytes).status();
}

bool directory_refuses_entries(const OsError& error) {
  return error.code() == EACCES || error.code() == EPERM;
}

// Writes, flushes and names the temporary file, ready to be renamed over
// `target`.
OsStatus fill(TempFile& temp, const std::string& target, std::span<const std::uint8_t> bytes,
              const struct stat* old) {
  if (old) {
    if (OsStatus s = core::copy_attributes(temp.fd.get(), *old); !s) return s;
  }
  if (OsStatus s = write_all(temp.fd.get(), bytes); !s) return s;
  if (OsStatus s = core::sync_file(temp.fd.get()); !s) return s;
  return core::name_temp(temp, target);
}

}  // namespace

Status write_file_atomically(const std::string& path, std::span<const std::uint8_t> bytes) {
  auto found = core::find_target(path);
  if (!found) return Status::failure(found.error().text());
  const std::string& target = found.value().path;
  const auto& existing = found.value().existing;
  const bool exists = existing.has_value();
  // A device or other non-regular target cannot be replaced by a rename, so it is written through.
  if (exists && !S_ISREG(existing->st_mode)) return write_in_place(target, bytes);
  if (exists) {
    // This is checked before any temporary file exists, so an unwritable target fails without
    // touching the directory.
    if (OsStatus writable = core::check_writable(target); !writable) return writable.status();
  }

  // A replacement starts at 0600 until copy_attributes gives it the old file's bits. A new file
  // gets 0666 less the umask.
  auto created = core::create_temp_beside(target, exists ? 0600 : 0666);
  if (!created) {
    if (exists && directory_refuses_entries(created.error())) return write_in_place(target, bytes);
    return Status::failure(created.error().text());
  }
  TempFile& temp = created.value();

  OsStatus filled = fill(temp, target, bytes, exists ? &*existing : nullptr);
  // The descriptor is closed before the rename, whether or not fill succeeded.
  temp.fd.reset();
  if (filled && ::rename(temp.path.c_str(), target.c_str()) != 0) {
    const OsError refused = OsError::last();
    (void)::unlink(temp.path.c_str());
    // A sticky directory lets us add our file but not replace another
    // user's; the file itself may still be ours to write.
    if (exists && directory_refuses_entries(refused)) return write_in_place(target, bytes);
    return Status::failure(refused.text());
  }
  if (!filled) {
    // An unnamed temporary file has an empty path, and there is nothing to unlink.
    if (!temp.path.empty()) (void)::unlink(temp.path.c_str());
    return filled.status();
  }
  // The directory is synced so the renamed entry itself reaches the disk. Its outcome does not
  // change the result.
  core::sync_directory(core::directory_of(target));
  return Status::success();
}

}  // namespace ondrel::commands
