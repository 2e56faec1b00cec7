/*
 * Implements the steps of replacing a file through a new file beside it. find_target follows the
 * chosen path's final links with resolve_final_links and records what now lies there.
 * check_writable, copy_attributes and take_on_attributes give the new file the old file's owner,
 * group, mode and, for the latter, extended attributes. sync_file and sync_directory make the data
 * and the rename durable.
 */
#include "core/file_replacement.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "core/extended_attributes.h"
#include "core/unique_fd.h"

namespace ondrel::core {
namespace {

constexpr int kMaxLinkHops = 40;  // as the kernel allows when resolving paths

// Tries owner and group first; when that fails, a uid of -1 leaves the owner unchanged and retries
// the group alone. Any failure of that second call is ignored, so the new file then keeps its
// maker's ownership.
void keep_owner(int fd, const struct stat& old) {
  if (::fchown(fd, old.st_uid, old.st_gid) != 0)
    (void)::fchown(fd, static_cast<uid_t>(-1), old.st_gid);
}

}  // namespace

// For example, "a/b" gives "a", "/x" gives "/" and "x" gives ".".
std::string directory_of(const std::string& path) {
  auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

OsResult<std::string> resolve_final_links(std::string path) {
  for (int hop = 0; hop < kMaxLinkHops; ++hop) {
    struct stat meta;
    // Any lstat failure ends the walk, not only a non-link. A dangling link's missing target is
    // returned as the file to create.
    if (::lstat(path.c_str(), &meta) != 0 || !S_ISLNK(meta.st_mode)) return path;
    std::vector<char> target(static_cast<std::size_t>(meta.st_size) + 256);
    ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
    if (n < 0) return OsError::last();
    if (static_cast<std::size_t>(n) == target.size()) continue;  // grew meanwhile: read again
    std::string link(target.data(), static_cast<std::size_t>(n));
    // A relative target is taken from the link's own directory. For example, "/d/a" pointing to
    // "b" becomes "/d/b".
    path = link.front() == '/' ? link : directory_of(path) + "/" + link;
  }
  return OsError(ELOOP);
}

OsResult<ReplacementTarget> find_target(const std::string& chosen) {
  if (chosen.find('\0') != std::string::npos) return OsError(EINVAL);
  auto resolved = resolve_final_links(chosen);
  if (!resolved) return resolved.error();
  ReplacementTarget target{std::move(resolved.value()), std::nullopt};
  struct stat existing;
  // Only ENOENT means "nothing there yet"; any other stat error fails the lookup.
  if (::stat(target.path.c_str(), &existing) == 0)
    target.existing = existing;
  else if (errno != ENOENT)
    return OsError::last();
  return target;
}

OsStatus check_writable(const std::string& path) {
  // AT_EACCESS checks with the effective user and group IDs, not the real ones.
  if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) return OsError::last();
  return {};
}

OsStatus copy_attributes(int fd, const struct stat& old) {
  keep_owner(fd, old);
  // 0777 keeps only the permission bits, whereas take_on_attributes keeps all of 07777.
  if (::fchmod(fd, old.st_mode & 0777) != 0) return OsError::last();
  return {};
}

OsStatus take_on_attributes(int fd, const std::string& old_path, const struct stat& old) {
  keep_owner(fd, old);
  // Before the mode: the new file is still writable for its maker here, and
  // an ACL sets the group bits that the mode then sets to the same.
  if (OsStatus copied = copy_extended_attributes(old_path, fd); !copied) return copied;
  if (::fchmod(fd, old.st_mode & 07777) != 0) return OsError::last();
  return {};
}

bool is_mount_root(const std::string& path) {
#if defined(STATX_ATTR_MOUNT_ROOT)
  struct statx info;
  if (::statx(AT_FDCWD, path.c_str(), 0, STATX_BASIC_STATS, &info) != 0) return false;
  // The mask says whether the file system reports the attribute at all; only then is its bit
  // meaningful.
  return (info.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) != 0 &&
         (info.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0;
#else
  (void)path;
  return false;
#endif
}

OsStatus sync_file(int fd) {
  // EINVAL: a file system that has nothing to flush (it cannot sync at all).
  if (::fsync(fd) != 0 && errno != EINVAL) return OsError::last();
  return {};
}

void sync_directory(const std::string& dir) {
  // If the directory cannot be opened, it is silently not synced.
  UniqueFd fd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.valid()) (void)::fsync(fd.get());
}

}  // namespace ondrel::core
