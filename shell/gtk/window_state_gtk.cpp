#include "shell/gtk/window_state_gtk.h"

#include <memory>
#include <optional>
#include <string>

#include "core/diagnostic.h"
#include "core/glib_ptr.h"
#include "shell/gtk/gobject_ptr.h"
#include "shell/gtk/monitor_workarea.h"
#include "shell/gtk/web_data.h"

namespace ondrel::shell::gtk {
namespace {

constexpr char kStateFile[] = "window-state.ini";
constexpr char kDataKey[] = "ondrel-window-state";
constexpr char kSubject[] = "window state";

// The window manager decides the size in these states; the user's own size
// is the one before.
constexpr auto kManagedSize =
    GDK_WINDOW_STATE_MAXIMIZED | GDK_WINDOW_STATE_FULLSCREEN | GDK_WINDOW_STATE_TILED;

struct Remembered {
  std::string path;
  common::WindowState state;
  // The size the last configure-event reported, until it is allocated: a
  // window closed right after a resize is destroyed before that.
  std::optional<common::WindowSize> configured;
};

// Where the window is kept between runs: state, not configuration (it is
// not something the user set) nor data.
std::string state_path() {
  core::CharPtr path(g_build_filename(g_get_user_state_dir(), kWebDataFolder, kStateFile, nullptr));
  return path.get();
}

// The work area of the monitor the window will most likely open on; the
// window manager places it, so it is not known yet.
common::WindowSize work_area(GtkWindow* window) {
  auto area = monitor_workarea(GTK_WIDGET(window));
  if (!area) return {};
  return {area->width, area->height};
}

std::optional<common::WindowSize> own_size(GtkWidget* widget) {
  GdkWindow* gdk = gtk_widget_get_window(widget);
  if (gdk == nullptr || (gdk_window_get_state(gdk) & kManagedSize)) return std::nullopt;
  common::WindowSize size;
  gtk_window_get_size(GTK_WINDOW(widget), &size.width, &size.height);
  return size;
}

// A window manager may send the size of a maximised window before saying
// that it is maximised: a configured size counts once it is allocated, by
// when the new state has arrived, or when the window is destroyed first.
gboolean on_configure(GtkWidget* widget, GdkEventConfigure*, gpointer data) {
  static_cast<Remembered*>(data)->configured = own_size(widget);
  return FALSE;
}

void on_size_allocate(GtkWidget* widget, GdkRectangle*, gpointer data) {
  auto& remembered = *static_cast<Remembered*>(data);
  remembered.configured.reset();
  if (auto size = own_size(widget)) remembered.state.size = *size;
}

gboolean on_window_state(GtkWidget*, GdkEventWindowState* event, gpointer data) {
  auto& remembered = *static_cast<Remembered*>(data);
  if (event->changed_mask & GDK_WINDOW_STATE_MAXIMIZED)
    remembered.state.maximized = (event->new_window_state & GDK_WINDOW_STATE_MAXIMIZED) != 0;
  if (event->new_window_state & kManagedSize) remembered.configured.reset();
  return FALSE;
}

void on_destroy(GtkWidget*, gpointer data) {
  auto& remembered = *static_cast<Remembered*>(data);
  if (remembered.configured) remembered.state.size = *remembered.configured;
  if (Status saved = common::write_window_state(remembered.path, remembered.state); !saved.ok())
    core::write_diagnostic(kSubject, "not saved: " + saved.message());
}

}  // namespace

void remember_window_state(GtkWindow* window, common::WindowSize minimum) {
  auto remembered = std::make_unique<Remembered>();
  remembered->path = state_path();
  gtk_window_get_default_size(window, &remembered->state.size.width,
                              &remembered->state.size.height);
  auto saved = common::read_window_state(remembered->path);
  if (!saved.ok()) {
    core::write_diagnostic(kSubject, "ignored " + remembered->path + ": " + saved.message());
  } else if (const auto& state = saved.value()) {
    remembered->state = {common::clamp_window_size(state->size, minimum, work_area(window)),
                         state->maximized};
    gtk_window_set_default_size(window, remembered->state.size.width,
                                remembered->state.size.height);
    // Before it is shown: the window maps maximised, with its own size kept
    // for when it is unmaximised.
    if (remembered->state.maximized) gtk_window_maximize(window);
  }
  // The window owns the record and frees it after "destroy".
  Remembered* record = set_owned_data(window, kDataKey, std::move(remembered));
  g_signal_connect(window, "configure-event", G_CALLBACK(on_configure), record);
  g_signal_connect_after(window, "size-allocate", G_CALLBACK(on_size_allocate), record);
  g_signal_connect(window, "window-state-event", G_CALLBACK(on_window_state), record);
  g_signal_connect(window, "destroy", G_CALLBACK(on_destroy), record);
}

}  // namespace ondrel::shell::gtk
