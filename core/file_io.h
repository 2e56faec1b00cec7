#pragma once

#include <cstdint>
#include <span>

#include "core/os_error.h"

// Whole-buffer and whole-file writes on open file descriptors.
namespace ondrel::core {

// Writes all of `bytes` at the file's position: a short write goes on with
// the rest, an interrupted one is retried. A write that makes no progress
// fails with "failed to write whole buffer".
OsStatus write_all(int fd, std::span<const std::uint8_t> bytes);

// Copies the whole content of `from` (from its start, whatever its position)
// into `to` from its start; `to` should be empty. The file system may share
// the blocks instead of copying them (copy_file_range).
OsStatus copy_contents(int from, int to);

// Makes `bytes` the whole content of the open file `fd` and flushes it.
OsStatus rewrite(int fd, std::span<const std::uint8_t> bytes);

}  // namespace ondrel::core
