/*
 * Keeps a reply one-shot: send clears sink_ before delivering, so later answers find no sink, and
 * replacing or destroying an unanswered reply rejects its call.
 */
#include "shell/api/reply.h"

namespace ondrel::shell {

Reply& Reply::operator=(Reply&& other) noexcept {
  if (this != &other) {
    // The answer still owed by this reply is rejected before another reply's sink takes its place.
    if (sink_) send(false, "call dropped without an answer");
    sink_ = std::move(other.sink_);
  }
  return *this;
}

Reply::~Reply() {
  if (sink_) send(false, "call dropped without an answer");
}

void Reply::send(bool ok, std::string payload) {
  auto sink = std::move(sink_);
  sink_.reset();
  if (sink) sink->deliver(ok, std::move(payload));
}

}  // namespace ondrel::shell
