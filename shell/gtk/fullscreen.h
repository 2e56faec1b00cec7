#pragma once

#include <gtk/gtk.h>

#include "shell/gtk/menu_actions.h"

namespace ondrel::shell::gtk {

// A fullscreen window gives its page the whole screen, as a browser does: the
// menu bar is hidden while the window is fullscreen, whoever made it so (the
// page, the menu's fullscreen role, the window manager), and comes back with
// the window's earlier size when it leaves.
void hide_menu_bar_while_fullscreen(GtkApplicationWindow* window);

// F11 makes the window it is pressed in fullscreen and back, once its page
// has declined the key: with the menu bar hidden, the way back from a
// fullscreen the page did not ask for (a page's own ends with Escape).
void add_fullscreen_key(MenuActions& actions);

}  // namespace ondrel::shell::gtk
