#include "page/page_calls.h"

#include "config/build_config.h"
#include "core/json_writer.h"
#include "shell/api/event_script.h"

namespace ondrel::page {

std::shared_ptr<shell::Window> main_window(shell::App& app) {
  auto window = app.window(config::kMainWindowLabel);
  if (!window || window->label() != config::kMainWindowLabel || !window->is_open()) return nullptr;
  return window;
}

Status run_page_script(shell::Window& window, std::string script) {
  return window.evaluate_script(std::move(script));
}

void dispatch_page_event(shell::App& app, std::string_view detail) {
  auto window = main_window(app);
  // Menu commands are fire-and-forget: a page that cannot take the event (its
  // view is going away) has nobody to tell, and the user sees the window go.
  if (window)
    (void)run_page_script(*window, shell::event_script("ondrel:menu", core::json_string(detail)));
}

}  // namespace ondrel::page
