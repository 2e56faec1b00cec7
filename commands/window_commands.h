/*
 * Declares the commands that title the main window, open an external URL and set the session
 * cookie.
 */
#pragma once

#include <string>

#include "shell/api/app.h"

namespace ondrel::commands {

Status set_window_title(shell::App& app, const std::string& title);
Status open_external(shell::App& app, const std::string& url);
Status set_session_cookie(shell::App& app, const std::string& token);

}  // namespace ondrel::commands
