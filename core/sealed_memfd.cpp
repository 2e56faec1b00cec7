/*
 * Creates an anonymous in-memory file that allows seals, sizes it to the bytes, writes them all
 * through write_all, then seals it against shrinking, growing, writing and further sealing. Any
 * failing step returns the system error, and the UniqueFd then closes the half-made file.
 */
#include "core/sealed_memfd.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>

namespace ondrel::core {
namespace {

constexpr int kSeals = F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE | F_SEAL_SEAL;

OsStatus write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return OsError::last();
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return {};
}

}  // namespace

OsResult<UniqueFd> sealed_memfd(const char* name, std::string_view bytes) {
  UniqueFd fd(::memfd_create(name, MFD_CLOEXEC | MFD_ALLOW_SEALING));
  if (!fd.valid()) return OsError::last();
  // Sized first, so the writes fill pages the file already has.
  if (::ftruncate(fd.get(), static_cast<off_t>(bytes.size())) != 0) return OsError::last();
  if (OsStatus written = write_all(fd.get(), bytes); !written) return written.error();
  // Sealing comes only after the writes, since F_SEAL_WRITE would make any later write fail.
  if (::fcntl(fd.get(), F_ADD_SEALS, kSeals) != 0) return OsError::last();
  return fd;
}

}  // namespace ondrel::core
