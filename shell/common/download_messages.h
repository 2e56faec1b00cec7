#pragma once

#include <string>

namespace ondrel::shell::common {

// Why a download did not end in the chosen file.
enum class DownloadProblem {
  kNetwork,      // the connection broke off or the server answered with an error
  kDestination,  // the file could not be written (disk full, no permission)
  kOther,
};

// The Korean notice for a download of `file_name` that failed; `detail` (may
// be empty) is our own message of what went wrong, added on its own line.
std::string download_failure_notice(const std::string& file_name, DownloadProblem problem,
                                    const std::string& detail = {});

}  // namespace ondrel::shell::common
