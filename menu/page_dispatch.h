#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "shell/app.h"

namespace ondrel::menu {

// The window labelled "main", or null once it has been closed.
std::shared_ptr<shell::Window> main_window(shell::App& app);

// Hands `script` to the window's page without waiting for it to run.
Status run_page_script(shell::Window& window, std::string script);

// window.dispatchEvent(new CustomEvent('ondrel:menu', { detail: "…" }));
std::string page_event_script(std::string_view detail);

// Sends the "ondrel:menu" event to the main window's page; dropped silently
// when there is no main window or the script cannot be delivered.
void dispatch_page_event(shell::App& app, std::string_view detail);

}  // namespace ondrel::menu
