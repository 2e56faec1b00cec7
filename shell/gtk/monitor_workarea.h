#pragma once

#include <gtk/gtk.h>

#include <optional>

namespace ondrel::shell::gtk {

// The work area (the screen less panels and docks) of the monitor `widget`
// is on, or, before it is shown, of the primary monitor (the first when none
// is primary); none without a monitor.
std::optional<GdkRectangle> monitor_workarea(GtkWidget* widget);

}  // namespace ondrel::shell::gtk
