/*
 * Copies extended attributes from a path onto an open descriptor on Linux. It lists the source's
 * names, reads each value with a size-then-read loop, and sets that value on the target with
 * fsetxattr. Reads refused as unsupported, forbidden or vanished are skipped, and so are writes
 * refused as unsupported or forbidden; every other error ends the copy. On other systems the
 * function succeeds without doing anything.
 */
#include "core/extended_attributes.h"

#include <cerrno>
#include <vector>

#if defined(__linux__)
#include <sys/xattr.h>
#endif

namespace ondrel::core {

#if defined(__linux__)
namespace {

bool not_ours_to_read(int error) {
  return error == ENOTSUP || error == EPERM || error == EACCES || error == ENODATA;
}

bool not_ours_to_write(int error) { return error == ENOTSUP || error == EPERM; }

// Calls `get(buffer, size)` (listxattr or getxattr) until the value fits:
// it may grow between asking for its size and reading it.
template <class Get>
OsResult<std::vector<char>> read_sized(Get get) {
  for (;;) {
    ssize_t size = get(nullptr, 0);
    if (size < 0) return OsError::last();
    std::vector<char> buffer(static_cast<std::size_t>(size));
    ssize_t n = get(buffer.data(), buffer.size());
    if (n >= 0) {
      buffer.resize(static_cast<std::size_t>(n));
      return buffer;
    }
    // ERANGE means the attribute grew between the size query and the read, so the loop asks for
    // the size again instead of failing.
    if (errno != ERANGE) return OsError::last();
  }
}

}  // namespace

OsStatus copy_extended_attributes(const std::string& from, int to) {
  auto names = read_sized(
      [&](char* buffer, std::size_t size) { return ::listxattr(from.c_str(), buffer, size); });
  if (!names) return not_ours_to_read(names.error().code()) ? OsStatus() : names.error();
  const std::vector<char>& list = names.value();
  // The list is NUL-terminated names one after another.
  for (std::size_t at = 0; at < list.size();) {
    // Each name ends at its NUL, so stepping past name.size() + 1 lands on the next name.
    const std::string name(list.data() + at);
    at += name.size() + 1;
    auto value = read_sized([&](char* buffer, std::size_t size) {
      return ::getxattr(from.c_str(), name.c_str(), buffer, size);
    });
    if (!value) {
      // An attribute removed after listing (ENODATA) or one this process may not read is passed
      // over, and the copy goes on with the next name.
      if (not_ours_to_read(value.error().code())) continue;
      return value.error();
    }
    // On the write side only ENOTSUP and EPERM are tolerated; EACCES or any other errno from
    // fsetxattr ends the copy with that error.
    if (::fsetxattr(to, name.c_str(), value.value().data(), value.value().size(), 0) != 0 &&
        !not_ours_to_write(errno))
      return OsError::last();
  }
  return {};
}

#else
OsStatus copy_extended_attributes(const std::string&, int) { return {}; }
#endif

}  // namespace ondrel::core
