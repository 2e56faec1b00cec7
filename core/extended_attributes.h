#pragma once

#include <string>

#include "core/os_error.h"

namespace ondrel::core {

// Gives the open file `to` the extended attributes of the file at `from`:
// the user's own (user.*), the access ACL (system.posix_acl_access) and any
// other this process may read and write. One that the file system or the
// process's rights do not allow (ENOTSUP, EPERM, and EACCES or a vanished
// name when reading) is skipped; any other failure is returned. Where the
// system has no extended attributes nothing is copied.
OsStatus copy_extended_attributes(const std::string& from, int to);

}  // namespace ondrel::core
