#pragma once

#include <webkit2/webkit2.h>

#include <memory>

#include "shell/api/reply.h"
#include "shell/bridge/answer_slices.h"

namespace ondrel::shell::gtk {

// Answers one script message of the bridge. The answer may be given on any
// thread; it reaches WebKit on the main thread. Success travels as the JSON
// text in one JS string (the page parses it), or, when it is large, as
// {ticket, slices}: the text is held in `slices` for the forwarder to take
// slice by slice. Failure travels as {message}.
std::shared_ptr<ReplySink> make_script_reply_sink(WebKitScriptMessageReply* reply,
                                                  JSCContext* context,
                                                  std::weak_ptr<bridge::AnswerSlices> slices);

// Answers a forwarder's request for the next slice of `ticket` with that
// slice as a JS string, or with {message} when nothing is held under it.
void answer_next_slice(WebKitScriptMessageReply* reply, JSCContext* context,
                       bridge::AnswerSlices& slices, std::uint64_t ticket);

}  // namespace ondrel::shell::gtk
