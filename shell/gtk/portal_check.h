#pragma once

#include <optional>
#include <string>

namespace ondrel::shell::gtk {

// GTK 3 hands file choosers to the desktop portal inside a Flatpak sandbox or
// when GTK_USE_PORTAL=1; a portal that cannot serve them makes GTK report a
// plain "cancel" at once. This asks the portal for its file chooser first and
// returns why it cannot serve one, or nothing when it can (or when GTK will
// not use a portal). Blocking D-Bus call: for worker threads.
std::optional<std::string> file_chooser_portal_problem();

}  // namespace ondrel::shell::gtk
