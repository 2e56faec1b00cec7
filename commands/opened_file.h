#pragma once

#include <cstdint>
#include <string>

#include "core/status.h"

namespace ondrel::commands {

// File content as it reaches the page.
struct OpenedFile {
  std::string name;  // final path component, invalid UTF-8 replaced by U+FFFD
  std::uint64_t size = 0;
  std::string base64;
};

// {"name":…,"size":…,"base64":…}, compact, written once.
std::string to_json(const OpenedFile& file);
// The same, made in the buffer of file.base64 (no copy of the text when it
// has room for the rest, as load_opened_file leaves).
std::string to_json(OpenedFile&& file);

// The one reader behind open_local_file and read_local_file: a regular file
// of at most 52,428,800 bytes, or a Korean message.
Result<OpenedFile> load_opened_file(const std::string& path);

}  // namespace ondrel::commands
