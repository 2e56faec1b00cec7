#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "core/status.h"

namespace ondrel::commands {

// Makes `bytes` the content of the file at `path` without ever leaving a
// damaged file behind: the bytes go to a new file in the same directory,
// which is flushed to disk and then renamed over the target. Where the file
// system allows it the new file has no name until then, so a crash while it
// is written leaves nothing behind. The permission bits of a replaced file
// are kept (a new file gets 0666 less the umask); a symbolic link is followed
// and the file it points to is replaced. On failure the temporary file is
// removed and the existing file is untouched.
//
// Only where the directory allows no new entry but the existing file is
// writable is the file truncated and written in place; so is a target that
// is not a regular file (a device, for example).
//
// The failure message is the system's error text, "{} (os error {})", or
// "failed to write whole buffer" when a write makes no progress.
Status write_file_atomically(const std::string& path, std::span<const std::uint8_t> bytes);

}  // namespace ondrel::commands
