/*
 * Whole-buffer file writing over raw descriptors. write_all loops until every byte is written.
 * copy_contents moves one file's bytes into another with copy_file_range on Linux; if that is
 * refused, it carries on with a pread/pwrite loop from wherever the fast path stopped. rewrite
 * truncates a file in place, writes the new bytes from offset zero, and succeeds only if sync_file
 * then succeeds.
 */
#include "core/file_io.h"

#include <sys/types.h>
#include <unistd.h>

#include <array>
#include <cerrno>

#include "core/file_replacement.h"

namespace ondrel::core {
namespace {

// Reads and writes through a buffer, from the offsets given on.
OsStatus copy_by_reading(int from, int to, off_t offset) {
  std::array<std::uint8_t, 64 * 1024> buffer;
  for (;;) {
    ssize_t n = ::pread(from, buffer.data(), buffer.size(), offset);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return OsError::last();
    if (n == 0) return {};
    std::span<const std::uint8_t> chunk(buffer.data(), static_cast<std::size_t>(n));
    for (off_t at = offset; !chunk.empty();) {
      ssize_t w = ::pwrite(to, chunk.data(), chunk.size(), at);
      if (w < 0 && errno == EINTR) continue;
      if (w < 0) return OsError::last();
      // A write that accepts zero bytes is turned into an error, because retrying it could loop
      // forever.
      if (w == 0) return OsError(0, "failed to write whole buffer");
      chunk = chunk.subspan(static_cast<std::size_t>(w));
      at += w;
    }
    offset += n;
  }
}

}  // namespace

OsStatus write_all(int fd, std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return OsError::last();
    if (n == 0) return OsError(0, "failed to write whole buffer");
    bytes = bytes.subspan(static_cast<std::size_t>(n));
  }
  return {};
}

OsStatus copy_contents(int from, int to) {
  off_t offset = 0;
#if defined(__linux__)
  constexpr std::size_t kChunk = 1 << 20;
  for (;;) {
    // Both offsets are passed explicitly and start equal, so the source and target positions stay
    // matched and the descriptors' own file offsets are left alone.
    off_t in = offset, out = offset;
    ssize_t n = ::copy_file_range(from, &in, to, &out, kChunk, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n == 0) return {};
    if (n > 0) {
      offset += n;
      continue;
    }
    // Kernels and file systems that cannot copy between these two files.
    if (errno != EXDEV && errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
      return OsError::last();
    // Any bytes already copied are kept: the buffered copy resumes at offset rather than starting
    // over.
    break;
  }
#endif
  return copy_by_reading(from, to, offset);
}

OsStatus rewrite(int fd, std::span<const std::uint8_t> bytes) {
  if (::ftruncate(fd, 0) != 0) return OsError::last();
  // ftruncate does not move the file offset, so without this seek a descriptor left past the start
  // would write after a hole of zeros.
  if (::lseek(fd, 0, SEEK_SET) != 0) return OsError::last();
  if (OsStatus written = write_all(fd, bytes); !written) return written;
  return sync_file(fd);
}

}  // namespace ondrel::core
