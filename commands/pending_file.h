#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "shell/api/app.h"

namespace ondrel::commands {

// The slot for the document handed to the application and not yet taken by
// the page. The lock is held only for one store or one take.
class PendingFile {
 public:
  explicit PendingFile(std::optional<std::string> initial = std::nullopt)
      : path_(std::move(initial)) {}

  void store(std::string path) {
    std::lock_guard lock(mutex_);
    path_ = std::move(path);
  }

  std::optional<std::string> take() {
    std::lock_guard lock(mutex_);
    return std::exchange(path_, std::nullopt);
  }

 private:
  std::mutex mutex_;
  std::optional<std::string> path_;
};

// Documents handed over by the system: stores the first URL that converts to
// a local path, then tells the page with the "open-pending" event.
void handle_opened_documents(shell::App& app, const std::vector<std::string>& urls);

// Answers the waiting path and empties the slot.
std::optional<std::string> take_pending_file(PendingFile& pending);

}  // namespace ondrel::commands
