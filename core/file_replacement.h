#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <string>

#include "core/status.h"
#include "core/unique_fd.h"

// The pieces of replacing a file safely: a new file is made beside the
// target, filled and flushed, and renamed over it, so the target is either
// the old file or the whole new one.
namespace ondrel::core {

// The directory part of `path` ("." for a bare name).
std::string directory_of(const std::string& path);

// Follows symbolic links in the final component until a path that is not a
// link (or does not exist yet) is reached; that is the file to replace.
Result<std::string> resolve_final_links(std::string path);

// A file beside its target, under a hidden, unpredictable name.
struct TempFile {
  std::string path;  // empty while the file has no name
  UniqueFd fd;
};

// Gives `temp` a new unpredictable name next to `target`, either by creating
// it with `mode` (`fd_path` empty; never an existing file) or by linking the
// unnamed file at `fd_path` there. Returns 0 or the errno of the failure.
int name_temp_beside(const std::string& target, mode_t mode, const std::string& fd_path,
                     TempFile& temp);

// Gives the new file the owner, group and permission bits of the one it
// replaces. Ownership is kept where the system allows it (as root); the
// set-user-ID, set-group-ID and sticky bits are not carried over.
Status copy_attributes(int fd, const struct stat& old);

// Flushes the file to disk; a file system that cannot sync at all passes.
Status sync_file(int fd);

// Makes a rename in `dir` durable; a directory that cannot be synced does not
// make the renamed file any less there.
void sync_directory(const std::string& dir);

}  // namespace ondrel::core
