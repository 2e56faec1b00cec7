#pragma once

#include <string>

#include "core/status.h"
#include "shell/dialogs.h"

namespace ondrel::commands {

// The filesystem path of the location a file dialog answered with: a path is
// used unchanged, a file URL is converted. Any other answer fails with
// "경로를 확인할 수 없습니다: URL is not a valid path". Call only for kPath and
// kUri answers.
Result<std::string> dialog_location_path(const shell::DialogAnswer& answer);

}  // namespace ondrel::commands
