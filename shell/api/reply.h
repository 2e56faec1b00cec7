#pragma once

#include <atomic>
#include <memory>
#include <string>

namespace ondrel::shell {

// Where an answer goes. Implementations may be called from any thread and
// must forward the answer to the page on the main thread.
class ReplySink {
 public:
  virtual ~ReplySink() = default;
  // `ok` true: `payload` is JSON text the page's call resolves with.
  // `ok` false: `payload` is the message string the call is rejected with.
  virtual void deliver(bool ok, std::string payload) = 0;
};

// One-shot answer channel of one page call. Move-only; the first answer wins
// and later ones are ignored. A reply destroyed unanswered rejects the call,
// so no page call is ever left pending.
class Reply {
 public:
  Reply() = default;
  explicit Reply(std::shared_ptr<ReplySink> sink) : sink_(std::move(sink)) {}
  Reply(Reply&& other) noexcept : sink_(std::move(other.sink_)) {}
  Reply& operator=(Reply&& other) noexcept;
  Reply(const Reply&) = delete;
  Reply& operator=(const Reply&) = delete;
  ~Reply();

  void resolve(std::string json) { send(true, std::move(json)); }
  void reject(std::string message) { send(false, std::move(message)); }
  bool answered() const { return sink_ == nullptr; }

 private:
  void send(bool ok, std::string payload);
  std::shared_ptr<ReplySink> sink_;
};

}  // namespace ondrel::shell
