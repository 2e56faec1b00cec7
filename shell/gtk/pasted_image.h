#pragma once

#include <webkit2/webkit2.h>

#include "shell/api/reply.h"

namespace ondrel::shell::gtk {

// Answers a paste the engine could read nothing of: the image another program
// put on the clipboard, as one PNG file "image.png" (the JSON of
// files_json), or no file when the clipboard holds no image.
void answer_with_clipboard_image(WebKitWebView* view, Reply reply);

// The engine's own paste, once the page let it happen.
void paste_natively(WebKitWebView* view);

}  // namespace ondrel::shell::gtk
