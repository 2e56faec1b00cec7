#pragma once

#include <webkit2/webkit2.h>

#include <optional>
#include <string>

namespace ondrel::shell::gtk {

// Runs the context's web processes inside bubblewrap when it can start here.
// Must be called before the context's first web view exists. When the
// sandbox cannot start, leaves it off (the engine would otherwise end the
// whole application at its first web process) and returns why, for one
// diagnostic line.
std::optional<std::string> enable_web_process_sandbox(WebKitWebContext* context);

}  // namespace ondrel::shell::gtk
