#pragma once

#include <webkit2/webkit2.h>

#include <cstdint>
#include <functional>

#include "core/json_long_string.h"
#include "core/unique_fd.h"

namespace ondrel::shell::gtk {

enum class SharedAnswerOutcome {
  kTaken,        // the page's bridge world holds the text under its ticket
  kRefused,      // the extension answered, but the text did not reach the bridge
  kNoExtension,  // no extension answers in the page's process
};

// Sends the JSON text in the sealed memfd `text` to the page `view` shows,
// for the web process's extension (shell/gtk/web_process/) to hand to the
// forwarder under `ticket`: its long string, the bytes [begin, end), in
// parts, then the rest (the whole text is [0, size) when it has none).
// `done` runs on the main thread once the extension has answered, or the
// engine found none.
void send_shared_answer(WebKitWebView* view, core::UniqueFd text, std::uint64_t ticket,
                        core::StringSpan long_string,
                        std::function<void(SharedAnswerOutcome)> done);

}  // namespace ondrel::shell::gtk
