#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "core/status.h"

namespace ondrel::commands {

// Writes `bytes` over the existing file at `path` in place, so the file stays
// what it was: the same inode, every hard link, a mount on it, its owner,
// mode, extended attributes and ACL. Before the file is touched, a complete
// copy of its old bytes is flushed to disk beside it under a hidden name; if
// the write fails, the old bytes are copied back and the copy removed. Only
// if copying back fails too does the copy stay, and the message names it. A
// crash while the file is written leaves the copy beside it.
//
// The failure message is the system's error text, as write_file_safely's.
Status rewrite_with_backup(const std::string& path, std::span<const std::uint8_t> bytes);

// Truncates and writes the file at `path` in place, creating it when missing,
// with no copy: for what cannot be copied (no regular file) or where the
// directory takes no copy.
Status rewrite_without_backup(const std::string& path, std::span<const std::uint8_t> bytes);

}  // namespace ondrel::commands
