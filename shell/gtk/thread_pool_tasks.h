#pragma once

#include <glib.h>

#include "shell/api/app.h"

namespace ondrel::shell::gtk {

// Detached tasks on a GLib thread pool. A task that waits for a dialog holds
// its thread, so the pool has no upper bound.
class ThreadPoolTasks final : public TaskRuntime {
 public:
  ThreadPoolTasks();
  ~ThreadPoolTasks() override;
  void spawn(std::function<void()> task) override;

 private:
  GThreadPool* pool_;
};

}  // namespace ondrel::shell::gtk
