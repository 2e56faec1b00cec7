#pragma once

#include <string_view>

namespace ondrel::commands {

// Whether a page may call the application's commands: the main window's page
// on one of the admitted origins (config::admitted_origins), the same callers
// the permission set admits to facility operations. Origins are compared
// parsed (scheme, host, port), never as text prefixes.
bool is_admitted(std::string_view window_label, std::string_view page_url);

}  // namespace ondrel::commands
