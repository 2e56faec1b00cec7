// webview:* — each window holds one web view, labelled like its window.
#include <gtk/gtk.h>

#include "core/json_writer.h"
#include "shell/facilities/operations.h"
#include "shell/gtk/facilities/gtk_facilities.h"

namespace ondrel::shell::gtk {
namespace {

// Registers `name` as an operation that finds the target window, reads its web view's allocation
// and scale factor, and resolves with what `f` makes of them. A missing window or view rejects
// instead.
template <class F>
void add_view_query(facilities::FacilityDispatcher& d, const WindowLookup& windows,
                    std::string name, F f) {
  d.add(std::move(name), [windows, f](facilities::FacilityContext&, CommandCall& call) {
    auto window = target_window(windows, call);
    if (!window.ok()) return call.reply.reject(window.message());
    GtkWidget* view = GTK_WIDGET(window.value()->web_view());
    if (!view)
      return call.reply.reject("the web view of \"" + window.value()->label() + "\" is gone");
    GtkAllocation area{};
    gtk_widget_get_allocation(view, &area);
    // The allocation is in logical pixels, relative to the window. `f` multiplies by the integer
    // scale, so a view 800 wide at scale 2 reports 1600.
    call.reply.resolve(f(area, gtk_widget_get_scale_factor(view)));
  });
}

}  // namespace

void add_webview_operations(facilities::FacilityDispatcher& d, const WindowLookup& windows) {
  // Each web view is listed under its window's label, so label and windowLabel are always the same
  // string.
  d.add("webview:get_all", [windows](facilities::FacilityContext&, CommandCall& call) {
    core::JsonWriter json;
    json.begin_array();
    for (const auto& label : windows.labels())
      json.begin_object().key("label").string(label).key("windowLabel").string(label).end_object();
    call.reply.resolve(json.end_array().take());
  });
  // Relative to the window's content area.
  add_view_query(d, windows, "webview:position", [](const GtkAllocation& a, int scale) {
    return facilities::point_json(a.x * scale, a.y * scale);
  });
  add_view_query(d, windows, "webview:size", [](const GtkAllocation& a, int scale) {
    return facilities::size_json(a.width * scale, a.height * scale);
  });
  d.add("webview:toggle_devtools", [windows](facilities::FacilityContext&, CommandCall& call) {
    auto window = target_window(windows, call);
    if (!window.ok()) return call.reply.reject(window.message());
    // The window reports whether its devtools are open and the state flips from that. The reply is
    // JSON null either way.
    if (window.value()->is_devtools_open())
      window.value()->close_devtools();
    else
      window.value()->open_devtools();
    call.reply.resolve("null");
  });
}

}  // namespace ondrel::shell::gtk
