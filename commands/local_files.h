#pragma once

#include <optional>
#include <string>
#include <vector>

#include "commands/opened_file.h"
#include "shell/api/app.h"

namespace ondrel::commands {

// Runs on a worker thread: shows the open dialog and reads the chosen file.
// An empty optional means the user cancelled.
Result<std::optional<OpenedFile>> open_local_file(shell::App& app,
                                                  const std::vector<std::string>& filters);

// Inline: logs the path and reads it.
Result<OpenedFile> read_local_file(const std::string& path);

}  // namespace ondrel::commands
