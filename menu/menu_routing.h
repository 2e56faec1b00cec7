#pragma once

#include <string>

#include "shell/api/app.h"

namespace ondrel::menu {

// The application-wide menu listener: carries out the command item `id`.
// Suite commands ("file:save", "view:zoom-in" …) become "ondrel:menu" page
// events; "view:reload", "view:devtools" and "help:site" are done natively.
// Unknown identifiers are ignored; nothing is reported or logged.
void handle_menu_event(shell::App& app, const std::string& id);

}  // namespace ondrel::menu
