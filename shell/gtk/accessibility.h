#pragma once

#include <webkit2/webkit2.h>

#include <string>

namespace ondrel::shell::gtk {

// The application's name as assistive technologies (and GTK's dialogs) show
// it. The program name is left alone: it names the window class and the
// folders of the web data. Called once GTK is initialised.
void set_application_display_name(const std::string& name);

// Gives the web view widget a name for screen readers: when a menu or a
// dialog closes, the focus comes back to it, and an unnamed widget is
// announced as nothing at all.
void name_web_view_for_screen_readers(WebKitWebView* view);

// Names a message box after its title for screen readers: GTK names it after
// its kind ("Information", "Error") in the desktop's language.
void name_message_box_for_screen_readers(GtkWidget* dialog, const std::string& title);

}  // namespace ondrel::shell::gtk
