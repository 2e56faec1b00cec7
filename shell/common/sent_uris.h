#pragma once

#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

namespace ondrel::shell::common {

// The URIs of the documents handed to the application, as their senders wrote
// them. GIO turns each URI into a file before the application sees it, and a
// file's URI is not always the one sent: "file://server/x" comes back as the
// local "file:///x", and a query becomes part of the path. The D-Bus side
// records each call as it arrives (any thread); the open handler then asks for
// the call whose files GIO gave it (main thread).
class SentUris {
 public:
  // One call: the URIs as sent, and the same URIs as GIO gives them on.
  void record(std::vector<std::string> sent, std::vector<std::string> seen);

  // The URIs as sent of the recorded call that GIO gave on as `seen`, which
  // is then dropped with any older call that never matched; `seen` itself
  // when no recorded call matches.
  std::vector<std::string> as_sent(const std::vector<std::string>& seen);

  // Calls that never reach an open handler (refused on the way) are dropped
  // once this many wait.
  static constexpr std::size_t kMaxWaiting = 64;

 private:
  struct Call {
    std::vector<std::string> sent;
    std::vector<std::string> seen;
  };
  std::mutex mutex_;
  std::deque<Call> calls_;
};

}  // namespace ondrel::shell::common
