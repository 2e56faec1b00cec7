#pragma once

// What the application does to its pages: find the main window, hand a
// script to a page, send the page's command event. Used by menu/ and
// commands/.
#include <memory>
#include <string>
#include <string_view>

#include "shell/api/app.h"

namespace ondrel::page {

// The window labelled "main", or null once it has been closed.
std::shared_ptr<shell::Window> main_window(shell::App& app);

// Hands `script` to the window's page without waiting for it to run.
Status run_page_script(shell::Window& window, std::string script);

// Sends the "ondrel:menu" event, the page's command event, with the string
// `detail` to the main window's page; dropped silently when there is no main
// window or the script cannot be delivered.
void dispatch_page_event(shell::App& app, std::string_view detail);

}  // namespace ondrel::page
