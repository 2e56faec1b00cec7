#pragma once

#include <webkit2/webkit2.h>

#include <memory>

#include "shell/reply.h"

namespace ondrel::shell::gtk {

// Answers one script message of the bridge. The answer may be given on any
// thread; it reaches WebKit on the main thread. Success travels as the JSON
// text in one JS string (the page parses it); failure as {message}.
std::shared_ptr<ReplySink> make_script_reply_sink(WebKitScriptMessageReply* reply,
                                                  JSCContext* context);

}  // namespace ondrel::shell::gtk
