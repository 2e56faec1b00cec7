#include "menu/menu_routing.h"

#include <array>
#include <string_view>

#include "config/app_url.h"
#include "page/page_calls.h"

namespace ondrel::menu {
namespace {

using page::dispatch_page_event;
using page::main_window;
using page::run_page_script;

struct PageEventRoute {
  std::string_view id;
  std::string_view detail;
};

constexpr std::array<PageEventRoute, 8> kPageEvents{{
    {"file:new", "new"},
    {"file:open", "open"},
    {"file:save", "save"},
    {"file:save-as", "save-as"},
    {"file:print", "print"},
    {"view:zoom-in", "zoom-in"},
    {"view:zoom-out", "zoom-out"},
    {"view:zoom-reset", "zoom-reset"},
}};

void reload(shell::App& app) {
  auto window = main_window(app);
  if (!window) return;
  // A live page reloads whatever address it shows now (with its query and
  // fragment), not the start address; a window whose page process is gone,
  // or whose page could not be loaded, is reloaded natively.
  // Fire-and-forget, as every menu event to the page (dispatch_page_event).
  if (window->has_live_page())
    (void)run_page_script(*window, "window.location.reload();");
  else
    window->reload();
}

void toggle_devtools(shell::App& app) {
  auto window = main_window(app);
  if (!window) return;
  if (window->is_devtools_open())
    window->close_devtools();
  else
    window->open_devtools();
}

void open_site(shell::App& app) {
  // Menu commands are fire-and-forget: a launcher failure is neither shown
  // nor logged; the user sees no browser come up and may choose the item
  // again. The launcher is waited for on a worker, never on the main thread.
  app.tasks().spawn([&app, url = config::app_url()] { (void)app.opener().open_url(url); });
}

}  // namespace

void handle_menu_event(shell::App& app, const std::string& id) {
  for (const auto& route : kPageEvents) {
    if (id == route.id) return dispatch_page_event(app, route.detail);
  }
  if (id == "view:reload") return reload(app);
  if (id == "view:devtools") return toggle_devtools(app);
  if (id == "help:site") return open_site(app);
}

}  // namespace ondrel::menu
