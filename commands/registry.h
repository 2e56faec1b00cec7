#pragma once

#include "shell/api/app.h"
#include "shell/api/command_call.h"

namespace ondrel::commands {

// Entry of the application's seven page commands. Returns false, without
// answering, when the name is none of them; otherwise the call is answered
// now (inline commands) or by a background task.
bool handle_page_command(shell::App& app, shell::CommandCall& call);

}  // namespace ondrel::commands
