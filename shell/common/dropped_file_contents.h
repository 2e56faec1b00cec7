#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ondrel::shell::common {

// The most a dropped file may hold to reach the page, as for a file the page
// opens.
inline constexpr std::uint64_t kDroppedFileLimit = 52'428'800;

// A file as the page's File objects are made of.
struct FileForPage {
  std::string name;
  std::string type;  // MIME type, empty when unknown
  long long modified_ms = 0;
  std::string bytes;
};

// A JSON array of {"name", "type", "lastModified", "base64"}, in order.
std::string files_json(const std::vector<FileForPage>& files);

// The files of a drop, by file URI, in files_json's form. Folders, files that
// cannot be read and files over the limit are left out.
std::string dropped_files_json(const std::vector<std::string>& file_uris);

}  // namespace ondrel::shell::common
