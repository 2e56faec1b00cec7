#include "shell/common/sent_uris.h"

#include <algorithm>
#include <utility>

namespace ondrel::shell::common {

void SentUris::record(std::vector<std::string> sent, std::vector<std::string> seen) {
  std::lock_guard lock(mutex_);
  if (calls_.size() == kMaxWaiting) calls_.pop_front();
  calls_.push_back({std::move(sent), std::move(seen)});
}

std::vector<std::string> SentUris::as_sent(const std::vector<std::string>& seen) {
  std::lock_guard lock(mutex_);
  // Calls reach the handler in the order they arrived, so the first match is
  // this call; a later one with the same files would be a later hand-off.
  auto match = std::find_if(calls_.begin(), calls_.end(),
                            [&](const Call& call) { return call.seen == seen; });
  if (match == calls_.end()) return seen;
  std::vector<std::string> sent = std::move(match->sent);
  calls_.erase(calls_.begin(), match + 1);
  return sent;
}

}  // namespace ondrel::shell::common
