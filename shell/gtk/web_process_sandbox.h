#pragma once

#include <webkit2/webkit2.h>

#include <optional>
#include <string>

namespace ondrel::shell::gtk {

// Runs the context's web processes inside bubblewrap when it can start here.
// Must be called before the context's first web view exists. When the
// sandbox cannot start (the engine would otherwise end the whole application
// at its first web process), or a screen reader is on (it could not follow a
// sandboxed page), leaves it off and returns why, for one diagnostic line.
std::optional<std::string> enable_web_process_sandbox(WebKitWebContext* context);

}  // namespace ondrel::shell::gtk
