#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <optional>
#include <string>

#include "core/os_error.h"

// The pieces of replacing a file safely: a new file is made beside the
// target, filled and flushed, and renamed over it, so the target is either
// the old file or the whole new one.
namespace ondrel::core {

// The directory part of `path` ("." for a bare name).
std::string directory_of(const std::string& path);

// Follows symbolic links in the final component until a path that is not a
// link (or does not exist yet) is reached; that is the file to replace.
OsResult<std::string> resolve_final_links(std::string path);

// The file a chosen path names: the path with its final links followed, and
// what is there now.
struct ReplacementTarget {
  std::string path;
  std::optional<struct stat> existing;  // nullopt: nothing there yet
};

// Finds the file `chosen` names (a path with NUL is EINVAL).
OsResult<ReplacementTarget> find_target(const std::string& chosen);

// Whether the user may write the existing file at `path`: replacing it by a
// rename needs only the directory's permission, so a file the user may not
// write is refused here, as writing it in place would be.
OsStatus check_writable(const std::string& path);

// Gives the new file the owner, group and permission bits of the one it
// replaces. Ownership is kept where the system allows it (as root); the
// set-user-ID, set-group-ID and sticky bits are not carried over.
OsStatus copy_attributes(int fd, const struct stat& old);

// For a new file that is yet to be written: gives it what the file at
// `old_path` has besides its bytes: owner and group (where the system allows
// it, as root), extended attributes with the ACL (copy_extended_attributes),
// and all permission bits. Writing the new file afterwards lets the kernel
// drop the set-user-ID and set-group-ID bits and file capabilities exactly
// where writing the old file in place would have (for a writer without
// CAP_FSETID).
OsStatus take_on_attributes(int fd, const std::string& old_path, const struct stat& old);

// Whether the file at `path` is the root of a mount (a bind-mounted file):
// a rename cannot replace it. False where the system does not say.
bool is_mount_root(const std::string& path);

// Flushes the file to disk; a file system that cannot sync at all passes.
OsStatus sync_file(int fd);

// Makes a rename in `dir` durable; a directory that cannot be synced does not
// make the renamed file any less there.
void sync_directory(const std::string& dir);

}  // namespace ondrel::core
