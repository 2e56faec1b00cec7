#pragma once

#include <string>

#include "shell/api/app.h"

namespace ondrel::app {

// The main window's attributes: label "main", title "Ondrel", 1440 x 900,
// at least 960 x 600, on `address`.
shell::WindowSpec main_window_spec(const std::string& address);

// Runs once when the loop is ready: opens the main window on `address`, asks
// it to take focus, then builds and installs the menu bar and routes it.
Status set_up(shell::App& app, const std::string& address);

}  // namespace ondrel::app
