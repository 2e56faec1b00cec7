// window:* — what a page may learn about its window and the monitors, and
// the one change it may make (toggling maximisation). Positions and sizes
// are in physical pixels, as the page's devicePixelRatio would give them.
#include <gtk/gtk.h>

#include <cctype>
#include <string>

#include "core/glib_ptr.h"
#include "core/json_writer.h"
#include "shell/facilities/facility_args.h"
#include "shell/facilities/operations.h"
#include "shell/gtk/facilities/gtk_facilities.h"

namespace ondrel::shell::gtk {
namespace {

// Turns a monitor into JSON. The name comes from the model, or is null when GDK has none. Geometry
// and work area are scaled from logical to physical pixels by the monitor's own integer factor,
// which is also included. A null monitor gives the literal null, so callers can pass GDK lookups
// straight in.
std::string monitor_json(GdkMonitor* monitor) {
  if (!monitor) return "null";
  const int scale = gdk_monitor_get_scale_factor(monitor);
  GdkRectangle area{}, work{};
  gdk_monitor_get_geometry(monitor, &area);
  // The work area excludes panels and docks. For example, a 1920×1080 monitor at scale 1 with a
  // 32-pixel top bar gives a workArea at (0,32) sized 1920×1048.
  gdk_monitor_get_workarea(monitor, &work);
  const char* model = gdk_monitor_get_model(monitor);
  core::JsonWriter json;
  json.begin_object().key("name");
  if (model)
    json.string(model);
  else
    json.null();
  return json.key("position")
      .raw(facilities::point_json(area.x * scale, area.y * scale))
      .key("size")
      .raw(facilities::size_json(area.width * scale, area.height * scale))
      .key("workArea")
      .begin_object()
      .key("position")
      .raw(facilities::point_json(work.x * scale, work.y * scale))
      .key("size")
      .raw(facilities::size_json(work.width * scale, work.height * scale))
      .end_object()
      .key("scaleFactor")
      .integer(scale)
      .end_object()
      .take();
}

// Null until the window is realized; each caller in this file checks for that.
GdkWindow* gdk_window_of(WebWindow& window) {
  return gtk_widget_get_window(GTK_WIDGET(window.gtk_window()));
}

// The window's integer factor, used for all of its conversions to physical pixels, whatever
// monitor is involved.
int scale_of(WebWindow& window) {
  return gtk_widget_get_scale_factor(GTK_WIDGET(window.gtk_window()));
}

// Gives false for a window not yet realized, so flag queries answer false instead of failing
// before the window is shown.
bool has_state(WebWindow& window, GdkWindowState flag) {
  GdkWindow* gdk = gdk_window_of(window);
  return gdk && (gdk_window_get_state(gdk) & flag) != 0;
}

// Dark when the settings ask for the dark variant, or when the theme name contains "dark" in any
// case. For example, "Adwaita-Dark" lowercases to "adwaita-dark" and matches. A missing theme name
// counts as light.
bool prefers_dark(GtkWidget* widget) {
  GtkSettings* settings = gtk_widget_get_settings(widget);
  gboolean dark = FALSE;
  char* theme_name = nullptr;
  g_object_get(settings, "gtk-application-prefer-dark-theme", &dark, "gtk-theme-name", &theme_name,
               nullptr);
  // Takes ownership of the string g_object_get returned, so it is freed on every return below.
  core::CharPtr theme(theme_name);
  if (dark) return true;
  std::string name = theme ? theme.get() : "";
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return name.find("dark") != std::string::npos;
}

// Registers an operation that answers from the target window.
template <class F>
void add_query(facilities::FacilityDispatcher& d, const WindowLookup& windows, std::string name,
               F f) {
  d.add(std::move(name), [windows, f](facilities::FacilityContext&, CommandCall& call) {
    auto window = target_window(windows, call);
    if (!window.ok()) return call.reply.reject(window.message());
    call.reply.resolve(f(*window.value()));
  });
}

void add_flags(facilities::FacilityDispatcher& d, const WindowLookup& w) {
  // Always-on-top, fullscreen and minimized come from the state the window manager reports on the
  // GdkWindow, so they read false until the window is realized.
  add_query(d, w, "window:is_always_on_top",
            [](WebWindow& x) { return core::json_bool(has_state(x, GDK_WINDOW_STATE_ABOVE)); });
  add_query(d, w, "window:is_closable",
            [](WebWindow& x) { return core::json_bool(gtk_window_get_deletable(x.gtk_window())); });
  add_query(d, w, "window:is_decorated",
            [](WebWindow& x) { return core::json_bool(gtk_window_get_decorated(x.gtk_window())); });
  add_query(d, w, "window:is_enabled", [](WebWindow& x) {
    return core::json_bool(gtk_widget_get_sensitive(GTK_WIDGET(x.gtk_window())));
  });
  add_query(d, w, "window:is_focused",
            [](WebWindow& x) { return core::json_bool(gtk_window_is_active(x.gtk_window())); });
  add_query(d, w, "window:is_fullscreen", [](WebWindow& x) {
    return core::json_bool(has_state(x, GDK_WINDOW_STATE_FULLSCREEN));
  });
  // GTK has no separate switch for the maximise button: it follows resizability.
  add_query(d, w, "window:is_maximizable",
            [](WebWindow& x) { return core::json_bool(gtk_window_get_resizable(x.gtk_window())); });
  add_query(d, w, "window:is_maximized",
            [](WebWindow& x) { return core::json_bool(gtk_window_is_maximized(x.gtk_window())); });
  // Only windows with the normal type hint count as minimizable; dialog, utility and other hints
  // report false.
  add_query(d, w, "window:is_minimizable", [](WebWindow& x) {
    return core::json_bool(gtk_window_get_type_hint(x.gtk_window()) == GDK_WINDOW_TYPE_HINT_NORMAL);
  });
  add_query(d, w, "window:is_minimized",
            [](WebWindow& x) { return core::json_bool(has_state(x, GDK_WINDOW_STATE_ICONIFIED)); });
  add_query(d, w, "window:is_resizable",
            [](WebWindow& x) { return core::json_bool(gtk_window_get_resizable(x.gtk_window())); });
  add_query(d, w, "window:is_visible", [](WebWindow& x) {
    return core::json_bool(gtk_widget_get_visible(GTK_WIDGET(x.gtk_window())));
  });
}

void add_geometry(facilities::FacilityDispatcher& d, const WindowLookup& w) {
  // Screen origin of the client area, from GDK in logical pixels and then scaled. A window without
  // a GdkWindow reports (0,0).
  add_query(d, w, "window:inner_position", [](WebWindow& x) {
    int left = 0, top = 0;
    if (GdkWindow* gdk = gdk_window_of(x)) gdk_window_get_origin(gdk, &left, &top);
    return facilities::point_json(left * scale_of(x), top * scale_of(x));
  });
  add_query(d, w, "window:outer_position", [](WebWindow& x) {
    // Frame extents include the decorations the window manager draws, so outer values can differ
    // from inner ones. Without a GdkWindow the zero rectangle is reported.
    GdkRectangle frame{};
    if (GdkWindow* gdk = gdk_window_of(x)) gdk_window_get_frame_extents(gdk, &frame);
    return facilities::point_json(frame.x * scale_of(x), frame.y * scale_of(x));
  });
  add_query(d, w, "window:inner_size", [](WebWindow& x) {
    GdkWindow* gdk = gdk_window_of(x);
    int width = gdk ? gdk_window_get_width(gdk) : 0, height = gdk ? gdk_window_get_height(gdk) : 0;
    return facilities::size_json(width * scale_of(x), height * scale_of(x));
  });
  add_query(d, w, "window:outer_size", [](WebWindow& x) {
    GdkRectangle frame{};
    if (GdkWindow* gdk = gdk_window_of(x)) gdk_window_get_frame_extents(gdk, &frame);
    return facilities::size_json(frame.width * scale_of(x), frame.height * scale_of(x));
  });
  // A bare JSON number, e.g. "2".
  add_query(d, w, "window:scale_factor", [](WebWindow& x) { return std::to_string(scale_of(x)); });
  add_query(d, w, "window:theme", [](WebWindow& x) {
    return core::json_string(prefers_dark(GTK_WIDGET(x.gtk_window())) ? "dark" : "light");
  });
  add_query(d, w, "window:title", [](WebWindow& x) { return core::json_string(x.title()); });
  // GDK picks the monitor the window overlaps most. The answer is null until the window is
  // realized.
  add_query(d, w, "window:current_monitor", [](WebWindow& x) {
    GdkWindow* gdk = gdk_window_of(x);
    if (!gdk) return std::string("null");
    return monitor_json(gdk_display_get_monitor_at_window(gdk_window_get_display(gdk), gdk));
  });
  // Pointer position on the default seat, scaled by this window's factor rather than by that of
  // the monitor under the pointer. It is (0,0) when there is no seat or pointer.
  add_query(d, w, "window:cursor_position", [](WebWindow& x) {
    GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(x.gtk_window()));
    int left = 0, top = 0;
    if (GdkSeat* seat = gdk_display_get_default_seat(display))
      if (GdkDevice* pointer = gdk_seat_get_pointer(seat))
        gdk_device_get_position(pointer, nullptr, &left, &top);
    return facilities::point_json(left * scale_of(x), top * scale_of(x));
  });
}

void add_monitors(facilities::FacilityDispatcher& d) {
  // Every monitor of the default display, in GDK's index order. There is an empty list when there
  // is no display.
  d.add("window:available_monitors", [](facilities::FacilityContext&, CommandCall& call) {
    GdkDisplay* display = gdk_display_get_default();
    core::JsonWriter json;
    json.begin_array();
    const int count = display ? gdk_display_get_n_monitors(display) : 0;
    for (int i = 0; i < count; ++i) json.raw(monitor_json(gdk_display_get_monitor(display, i)));
    call.reply.resolve(json.end_array().take());
  });
  d.add("window:primary_monitor", [](facilities::FacilityContext&, CommandCall& call) {
    GdkDisplay* display = gdk_display_get_default();
    // GDK may have no primary monitor; monitor_json then answers null.
    call.reply.resolve(monitor_json(display ? gdk_display_get_primary_monitor(display) : nullptr));
  });
  d.add("window:monitor_from_point", [](facilities::FacilityContext&, CommandCall& call) {
    facilities::FacilityArgs args(call.name, call.args);
    auto x = args.number("x");
    if (!x.ok()) return call.reply.reject(x.message());
    auto y = args.number("y");
    if (!y.ok()) return call.reply.reject(y.message());
    GdkDisplay* display = gdk_display_get_default();
    const int count = display ? gdk_display_get_n_monitors(display) : 0;
    for (int i = 0; i < count; ++i) {
      GdkMonitor* monitor = gdk_display_get_monitor(display, i);
      const int scale = gdk_monitor_get_scale_factor(monitor);
      GdkRectangle area{};
      gdk_monitor_get_geometry(monitor, &area);
      // x and y arrive in physical pixels and are divided by each candidate's own scale to compare
      // with its logical geometry. For example, (3000,500) against a scale-2 monitor at 0,0 sized
      // 1920×1080 becomes (1500,250) and matches. Right and bottom edges are exclusive, and a
      // point on no monitor gives null.
      const double px = x.value() / scale, py = y.value() / scale;
      if (px >= area.x && px < area.x + area.width && py >= area.y && py < area.y + area.height)
        return call.reply.resolve(monitor_json(monitor));
    }
    call.reply.resolve("null");
  });
}

}  // namespace

void add_window_operations(facilities::FacilityDispatcher& d, const WindowLookup& windows) {
  d.add("window:get_all", [windows](facilities::FacilityContext&, CommandCall& call) {
    // Builds a plain array of label strings. After "[", the size exceeds 1 only once a label is
    // written, so a comma goes before every label but the first.
    std::string json = "[";
    for (const auto& label : windows.labels()) {
      if (json.size() > 1) json += ',';
      json += core::json_string(label);
    }
    call.reply.resolve(json + "]");
  });
  add_flags(d, windows);
  add_geometry(d, windows);
  add_monitors(d);
  d.add("window:toggle_maximize", [windows](facilities::FacilityContext&, CommandCall& call) {
    auto window = target_window(windows, call);
    if (!window.ok()) return call.reply.reject(window.message());
    GtkWindow* gtk = window.value()->gtk_window();
    // Unmaximizing always happens, but maximizing only for resizable windows, matching
    // is_maximizable. The reply is null even when nothing changed.
    if (gtk_window_is_maximized(gtk))
      gtk_window_unmaximize(gtk);
    else if (gtk_window_get_resizable(gtk))
      gtk_window_maximize(gtk);
    call.reply.resolve("null");
  });
  // Android activities and iOS scenes have no counterpart here.
  for (const char* name : {"window:activity_name", "window:scene_identifier"})
    d.add(name, [](facilities::FacilityContext&, CommandCall& call) {
      // These are registered only so that each call is rejected as unsupported.
      facilities::reject_unsupported(call);
    });
}

}  // namespace ondrel::shell::gtk
