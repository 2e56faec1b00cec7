/*
 * Test helpers: TempDir makes a unique directory under the system temp path and deletes it
 * recursively on destruction, while entries, write_file and read_file list and access files there
 * as raw bytes.
 */
#pragma once

// A fresh directory for one test, removed with everything in it afterwards.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

namespace ondrel::testing {

class TempDir {
 public:
  TempDir() {
    std::string pattern = std::filesystem::temp_directory_path() / "ondrel-test-XXXXXX";
    // mkdtemp fills in the XXXXXX in place; if it fails, path_ stays empty and the destructor
    // returns early.
    if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  // Copying is deleted so that two objects never remove the same directory.
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  ~TempDir() {
    if (path_.empty()) return;
    ::chmod(path_.c_str(), 0700);  // tests may have made it read-only
    std::error_code ignored;
    // Errors are reported through ignored rather than thrown from the destructor.
    std::filesystem::remove_all(path_, ignored);
  }

  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// The names in `dir`, without "." and "..".
inline std::set<std::string> entries(const std::string& dir) {
  std::set<std::string> names;
  // A missing or unreadable directory yields an empty set.
  if (DIR* d = ::opendir(dir.c_str())) {
    while (dirent* e = ::readdir(d)) {
      std::string name = e->d_name;
      if (name != "." && name != "..") names.insert(name);
    }
    ::closedir(d);
  }
  return names;
}

inline void write_file(const std::string& path, const std::string& content) {
  // The file is created or truncated, and a failure to open it is silently ignored.
  std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
}

inline std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // A file that cannot be opened reads as an empty string.
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace ondrel::testing
