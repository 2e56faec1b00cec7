#pragma once

#include <webkit2/webkit2.h>

#include <cstdint>
#include <functional>

#include "core/unique_fd.h"

namespace ondrel::shell::gtk {

enum class SharedAnswerOutcome {
  kTaken,        // the page's bridge world holds the text under its ticket
  kRefused,      // the extension answered, but the text did not reach the bridge
  kNoExtension,  // no extension answers in the page's process
};

// Sends the answer text in the sealed memfd `text` to the page `view` shows,
// for the web process's extension (shell/web_process/) to hand to the
// forwarder under `ticket`. `done` runs on the main thread once the extension
// has answered, or the engine found none.
void send_shared_answer(WebKitWebView* view, core::UniqueFd text, std::uint64_t ticket,
                        std::function<void(SharedAnswerOutcome)> done);

}  // namespace ondrel::shell::gtk
