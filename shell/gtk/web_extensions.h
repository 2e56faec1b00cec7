#pragma once

#include <webkit2/webkit2.h>

namespace ondrel::shell::gtk {

// Has the engine load the app's web-process extension (shell/gtk/web_process/)
// into every web process of `context`, from <exe dir>/../lib/ondrel/web-extensions,
// as installed and as the build tree lays it out. Without that folder no
// extension loads, and large answers reach the page in slices instead.
void load_web_extensions(WebKitWebContext* context);

}  // namespace ondrel::shell::gtk
