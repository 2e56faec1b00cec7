#pragma once

#include <memory>

#include "shell/api/dialogs.h"

namespace ondrel::shell::gtk {

// Native GTK file choosers shown on the main thread for a blocked worker.
std::unique_ptr<Dialogs> make_dialogs();

}  // namespace ondrel::shell::gtk
