#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <string>

#include "core/status.h"
#include "shell/menu_model.h"

namespace ondrel::shell::gtk {

// Builds `bar` as a GMenuModel with one application action per command item
// and per system role, and installs it as `app`'s menu bar (replacing any
// previous bar). Every activated command item reports its identifier through
// `on_command` on the main thread. Fails on a shortcut notation that does not
// parse; nothing is installed then.
Status install_menu_bar(GtkApplication* app, const MenuBar& bar,
                        std::function<void(const std::string& id)> on_command);

}  // namespace ondrel::shell::gtk
