/*
 * Builds a script that fires the "ondrel:menu" CustomEvent with a string detail, then hands it to
 * the main window's page, but only when that window is still open.
 */
#include "menu/page_dispatch.h"

#include "config/build_config.h"
#include "core/json_writer.h"

namespace ondrel::menu {

std::shared_ptr<shell::Window> main_window(shell::App& app) {
  auto window = app.window(config::kMainWindowLabel);
  // The label is checked again and a closed window counts as absent, so callers get null rather
  // than a dead window.
  if (!window || window->label() != config::kMainWindowLabel || !window->is_open()) return nullptr;
  return window;
}

Status run_page_script(shell::Window& window, std::string script) {
  return window.evaluate_script(std::move(script));
}

std::string page_event_script(std::string_view detail) {
  std::string script = "window.dispatchEvent(new CustomEvent('ondrel:menu', { detail: ";
  core::append_json_string(script, detail);
  script += " }));";
  return script;
}

void dispatch_page_event(shell::App& app, std::string_view detail) {
  // The delivery Status is dropped.
  if (auto window = main_window(app)) (void)run_page_script(*window, page_event_script(detail));
}

}  // namespace ondrel::menu
