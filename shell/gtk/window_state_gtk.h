#pragma once

#include <gtk/gtk.h>

#include "shell/common/window_state.h"

namespace ondrel::shell::gtk {

// Opens `window` at the size and maximised state it had when it last closed
// (kept in $XDG_STATE_HOME/ondrel), within `minimum` and the monitor's work
// area, and saves them again when it is destroyed. Call it before the window
// is shown; with nothing saved, or a saved state that cannot be read, the
// window keeps its default size (the latter with one diagnostic line).
void remember_window_state(GtkWindow* window, common::WindowSize minimum);

}  // namespace ondrel::shell::gtk
