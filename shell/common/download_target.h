#pragma once

#include <string>

#include "core/status.h"

namespace ondrel::shell::common {

// Where one download goes. The engine writes into a fresh, empty file of our
// own beside the chosen target; only a complete download replaces the target
// (flushed, then renamed over it, as a save does), and anything else leaves
// the target as it was and the temporary file removed.
class DownloadTarget {
 public:
  // Follows symbolic links of `chosen` to the file to replace, which must be
  // a regular file or not exist yet, and creates the empty temporary file in
  // its folder. Fails with the system's error text and creates nothing.
  static Result<DownloadTarget> prepare(const std::string& chosen);

  DownloadTarget(DownloadTarget&& other) noexcept;
  DownloadTarget& operator=(DownloadTarget&& other) noexcept;
  ~DownloadTarget();  // discards an uncommitted temporary file

  const std::string& target() const { return target_; }
  const std::string& temp_path() const { return temp_; }

  // The engine wrote the whole download into temp_path(): flushes it, gives it
  // the replaced file's owner and permission bits and renames it over the
  // target. On failure the temporary file is removed and the target kept.
  Status commit();
  // Removes the temporary file (and nothing else); the target is untouched.
  void discard();

 private:
  DownloadTarget(std::string target, std::string temp);

  std::string target_;
  std::string temp_;  // empty once committed or discarded
};

}  // namespace ondrel::shell::common
