#pragma once

#include <webkit2/webkit2.h>

namespace ondrel::shell::gtk {

// Asks for a site's user name and password (HTTP authentication) in a native
// Korean dialog in place of the engine's English box: the host and the site's
// realm are shown, Tab moves between the fields and Return signs in. The
// password is kept for this run only. Client certificates and PINs stay with
// the engine.
void ask_sign_in_natively(WebKitWebView* view);

}  // namespace ondrel::shell::gtk
