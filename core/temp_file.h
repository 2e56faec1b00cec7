#pragma once

#include <sys/types.h>

#include <string>

#include "core/os_error.h"
#include "core/unique_fd.h"

// The new file of a safe replacement, made beside its target so that a
// rename can put it in the target's place.
namespace ondrel::core {

// A file beside its target, under a hidden, unpredictable name, open for
// reading and writing.
struct TempFile {
  std::string path;  // empty while the file has no name
  UniqueFd fd;
};

// Creates a new file under a hidden, unpredictable name beside `target`, with
// `mode` (reduced by the umask as usual); never opens an existing file.
OsResult<TempFile> create_named_temp_beside(const std::string& target, mode_t mode);

// Creates the new file beside `target`. Where the system offers it (Linux's
// O_TMPFILE) the file has no name until name_temp gives it one, so a crash or
// a kill while it is written leaves nothing behind; elsewhere, and where the
// file system refuses unnamed files, it is created as create_named_temp_beside
// does.
OsResult<TempFile> create_temp_beside(const std::string& target, mode_t mode);

// Gives a file from create_temp_beside its hidden name beside `target`, when
// it has none yet.
OsStatus name_temp(TempFile& temp, const std::string& target);

}  // namespace ondrel::core
