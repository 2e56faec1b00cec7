#pragma once

#include <gtk/gtk.h>

#include <memory>

#include "shell/facilities/page_menus.h"
#include "shell/gtk/facilities/gtk_facilities.h"

namespace ondrel::shell::gtk {

// Shows page menus with GMenu models whose items are application actions
// named "page-<rid>".
std::shared_ptr<MenuPresenter> make_menu_presenter(GtkApplication* app, App& shell,
                                                   WindowLookup windows);

}  // namespace ondrel::shell::gtk
