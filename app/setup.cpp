/*
 * Describes the main window and sets it up: create the window, focus it, install the menu bar,
 * then attach the menu listener. Setup stops at the first step that fails.
 */
#include "app/setup.h"

#include "config/build_config.h"
#include "menu/menu_bar.h"
#include "menu/menu_routing.h"

namespace ondrel::app {

shell::WindowSpec main_window_spec(const std::string& address) {
  shell::WindowSpec spec;
  spec.label = config::kMainWindowLabel;
  spec.url = address;
  spec.title = config::kProductName;
  spec.width = 1440;
  spec.height = 900;
  spec.min_width = 960;
  spec.min_height = 600;
  spec.remember_size = true;
  return spec;
}

Status set_up(shell::App& app, const std::string& address) {
  auto window = app.create_window(main_window_spec(address));
  // A window that could not be created ends setup before any menu work, and its message is passed
  // on unchanged.
  if (!window.ok()) return Status::failure(window.message());
  window.value()->request_focus();
  if (Status installed = app.set_menu_bar(menu::build_menu_bar()); !installed.ok())
    return installed;
  // The listener is attached only after the menu bar has been installed.
  app.add_menu_listener(menu::handle_menu_event);
  return Status::success();
}

}  // namespace ondrel::app
