#pragma once

#include <string_view>

namespace ondrel::commands {

// Whether a page may call the application's commands: any window on the
// local origin, or the main window on the production or development origin.
// Origins are compared parsed (scheme, host, port), never as text prefixes.
bool is_admitted(std::string_view window_label, std::string_view page_url);

}  // namespace ondrel::commands
