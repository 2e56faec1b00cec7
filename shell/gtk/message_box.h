#pragma once

#include <gtk/gtk.h>

#include <string>

namespace ondrel::shell::gtk {

// A modal message dialog over `owner` (may be null) with `title`; Enter
// answers OK (or Yes). The caller shows it and handles "response".
GtkWidget* new_message_box(GtkWindow* owner, GtkMessageType type, GtkButtonsType buttons,
                           const std::string& message, const std::string& title);

// Shows an error notice with an OK button that closes it; nothing waits for it.
void show_error_notice(GtkWindow* owner, const std::string& message, const std::string& title);

}  // namespace ondrel::shell::gtk
