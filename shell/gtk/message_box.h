#pragma once

#include <gtk/gtk.h>

#include <string>

#include "shell/common/message_box.h"

namespace ondrel::shell::gtk {

// A modal message dialog over `owner` (may be null) with `title` and the
// Korean buttons of `buttons`; Enter answers OK (or Yes). The caller shows it
// and handles "response" (answer_of reads it).
GtkWidget* new_message_box(GtkWindow* owner, common::MessageKind kind,
                           common::MessageButtons buttons, const std::string& message,
                           const std::string& title);

// The button a message box's response stands for.
common::MessageAnswer answer_of(gint response);

// Shows an error notice with an OK button that closes it; nothing waits for it.
void show_error_notice(GtkWindow* owner, const std::string& message, const std::string& title);

}  // namespace ondrel::shell::gtk
