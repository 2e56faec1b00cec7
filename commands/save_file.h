#pragma once

#include <optional>
#include <string>

#include "shell/api/app.h"

namespace ondrel::commands {

// Runs on a worker thread: shows the save dialog, decodes the Base64 text and
// writes the file. Answers the path written, or an empty optional when the
// user cancelled.
Result<std::optional<std::string>> save_local_file(shell::App& app, const std::string& base64_data,
                                                   const std::string& suggested_name);

}  // namespace ondrel::commands
