#pragma once

#include <gtk/gtk.h>

namespace ondrel::shell::gtk {

// Lets the focused page see every key press before the menu accelerators:
// GTK's own order is the reverse. Quit stays with the application.
void install_page_first_key_order(GtkWindow* window);

// True while an accelerator runs for a key press that `widget`'s window
// offered to its page first and the page did not consume (WebKit's second
// pass of that key).
bool page_declined_current_key(GtkWidget* widget);

}  // namespace ondrel::shell::gtk
