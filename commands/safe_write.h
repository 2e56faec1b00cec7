#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "core/status.h"

namespace ondrel::commands {

// Makes `bytes` the content of the file at `path` without leaving a damaged
// file behind when the save fails, and keeping the file what it was.
//
// As a rule the bytes go to a new file in the same directory, which gets the
// old file's owner, mode, extended attributes and ACL, is flushed to disk and
// then renamed over the target. Where the file system allows it the new file
// has no name until then, so a crash while it is written leaves nothing
// behind. A new file gets 0666 less the umask; a symbolic link is followed
// and the file it points to is written.
//
// Where a rename would change what the file is, the file is rewritten in
// place behind a backup copy (rewrite_with_backup): a file with other hard
// links, the root of a mount (a bind-mounted file), a file in a sticky
// directory that is not ours to replace. Where the directory takes no new
// entry but the existing file is writable, and for a target that is not a
// regular file (a device, for example), it is truncated and written in place
// with no copy.
//
// The failure message is the system's error text, "{} (os error {})", or
// "failed to write whole buffer" when a write makes no progress.
Status write_file_safely(const std::string& path, std::span<const std::uint8_t> bytes);

}  // namespace ondrel::commands
