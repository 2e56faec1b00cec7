#pragma once

// Page calls for tests: a reply sink that records every answer it gets.
#include <memory>
#include <mutex>
#include <ostream>
#include <string>
#include <vector>

#include "shell/api/command_call.h"

namespace ondrel::testing {

struct Answer {
  bool ok = false;
  std::string payload;  // JSON text when ok, else the message
  bool operator==(const Answer&) const = default;
};

inline void PrintTo(const Answer& a, std::ostream* os) {
  *os << (a.ok ? "resolved " : "rejected ") << a.payload;
}

class RecordingSink : public shell::ReplySink {
 public:
  void deliver(bool ok, std::string payload) override {
    std::lock_guard lock(mutex_);
    answers_.push_back({ok, std::move(payload)});
  }
  std::vector<Answer> answers() const {
    std::lock_guard lock(mutex_);
    return answers_;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<Answer> answers_;
};

// A call as the bridge would hand it over, and the sink its answer reaches.
struct TestCall {
  std::shared_ptr<RecordingSink> sink = std::make_shared<RecordingSink>();
  shell::CommandCall call;

  explicit TestCall(std::string name, shell::Payload args = shell::JsonText("{}"),
                    std::string page_url = "http://localhost:3000/dashboard",
                    std::string window_label = "main") {
    call.name = std::move(name);
    call.args = std::move(args);
    call.window_label = std::move(window_label);
    call.page_url = std::move(page_url);
    call.reply = shell::Reply(sink);
  }
  std::vector<Answer> answers() const { return sink->answers(); }
};

}  // namespace ondrel::testing
