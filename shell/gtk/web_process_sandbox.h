#pragma once

#include <webkit2/webkit2.h>

#include <optional>
#include <string>

namespace ondrel::shell::gtk {

// Whether the web processes can run inside bubblewrap here. Telling takes a
// run of bubblewrap and a question on the session bus, tens of milliseconds
// of a start, so start() asks on a thread of its own while the app registers
// and sets up, and enable() waits for the answer only when it is needed.
class SandboxCheck {
 public:
  SandboxCheck() = default;
  ~SandboxCheck();
  SandboxCheck(const SandboxCheck&) = delete;
  SandboxCheck& operator=(const SandboxCheck&) = delete;

  void start();

  // Runs the context's web processes inside bubblewrap when it can start
  // here; checks now if start() was not called. Must be called before the
  // context's first web view exists. When the sandbox cannot start (the
  // engine would otherwise end the whole application at its first web
  // process), or a screen reader is on (it could not follow a sandboxed
  // page), leaves it off and returns why, for one diagnostic line.
  std::optional<std::string> enable(WebKitWebContext* context);

 private:
  GThread* thread_ = nullptr;
  std::optional<std::string> blocker_;  // written by the thread until joined
};

}  // namespace ondrel::shell::gtk
