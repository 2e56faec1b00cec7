#pragma once

#include <gtk/gtk.h>

namespace ondrel::shell::gtk {

// Lets the focused page see every key press before the menu accelerators:
// GTK's own order is the reverse. Quit stays with the application.
void install_page_first_key_order(GtkWindow* window);

}  // namespace ondrel::shell::gtk
