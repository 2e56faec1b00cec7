#pragma once

#include <webkit2/webkit2.h>

#include <atomic>
#include <cstdint>
#include <memory>

#include "shell/api/reply.h"
#include "shell/bridge/answer_slices.h"

namespace ondrel::shell::gtk {

// Where the large answers of one web view's bridge go: in shared memory to
// the page the view shows, through the web process's extension, or, where
// that fails, held here for the forwarder to take in slices. Main thread,
// but for `extension_answers`.
struct LargeAnswers {
  bridge::AnswerSlices slices;
  GWeakRef view;
  std::uint64_t last_shared_ticket = 0;
  // Cleared once the view's web process had no extension to take one, so
  // later answers are not written to shared memory in vain.
  std::atomic<bool> extension_answers{true};

  LargeAnswers() { g_weak_ref_init(&view, nullptr); }
  ~LargeAnswers() { g_weak_ref_clear(&view); }
  LargeAnswers(const LargeAnswers&) = delete;
  LargeAnswers& operator=(const LargeAnswers&) = delete;
};

// Answers one script message of the bridge. The answer may be given on any
// thread; it reaches WebKit on the main thread. Success travels as the JSON
// text in one JS string (the page parses it), or, when it is large, as
// {ticket, shared: true}, its text handed to the forwarder in shared memory
// beforehand (its copy into shared memory made on a worker), or as
// {ticket, slices, longString?}, its text held in `large` for the forwarder to
// take slice by slice. Failure travels as {message}.
std::shared_ptr<ReplySink> make_script_reply_sink(WebKitScriptMessageReply* reply,
                                                  JSCContext* context,
                                                  std::weak_ptr<LargeAnswers> large);

// Answers a forwarder's request for the next slice of `ticket` with that
// slice as a JS string, or with {message} when nothing is held under it.
void answer_next_slice(WebKitScriptMessageReply* reply, JSCContext* context,
                       bridge::AnswerSlices& slices, std::uint64_t ticket);

}  // namespace ondrel::shell::gtk
