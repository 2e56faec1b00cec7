#pragma once

#include <optional>
#include <string>

#include "core/status.h"
#include "shell/api/dialogs.h"

namespace ondrel::commands {

// What a file dialog's answer means to a command: nullopt when the user
// cancelled; the filesystem path of the chosen location (a path unchanged, a
// file URL converted); or the message of a failure: the dialog's own, or
// "경로를 확인할 수 없습니다: URL is not a valid path" for a location that
// is no local path.
Result<std::optional<std::string>> chosen_path(shell::DialogAnswer answer);

}  // namespace ondrel::commands
