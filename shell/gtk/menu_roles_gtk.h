#pragma once

#include <gtk/gtk.h>

#include <functional>

#include "shell/api/menu_model.h"

namespace ondrel::shell::gtk {

// Carries out role `item` on `window` (null: no window; only Quit and About
// act then). Editing roles reach the window's page as its key presses would.
void perform_role(const RoleItem& item, GtkWindow* window, const std::function<void()>& quit);

}  // namespace ondrel::shell::gtk
