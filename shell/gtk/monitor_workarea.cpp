/*
 * Finds the monitor a widget is on and returns that monitor's work area.
 */
#include "shell/gtk/monitor_workarea.h"

namespace ondrel::shell::gtk {

std::optional<GdkRectangle> monitor_workarea(GtkWidget* widget) {
  GdkDisplay* display = gtk_widget_get_display(widget);
  GdkWindow* window = gtk_widget_get_window(widget);
  GdkMonitor* monitor = window ? gdk_display_get_monitor_at_window(display, window)
                               : gdk_display_get_primary_monitor(display);
  // With no primary monitor, monitor 0 stands in. With zero monitors, the result is empty.
  if (monitor == nullptr && gdk_display_get_n_monitors(display) > 0)
    monitor = gdk_display_get_monitor(display, 0);
  if (monitor == nullptr) return std::nullopt;
  GdkRectangle area{};
  gdk_monitor_get_workarea(monitor, &area);
  return area;
}

}  // namespace ondrel::shell::gtk
