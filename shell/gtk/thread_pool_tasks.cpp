#include "shell/gtk/thread_pool_tasks.h"

#include <memory>

namespace ondrel::shell::gtk {

namespace {

void run_task(gpointer data, gpointer) {
  std::unique_ptr<std::function<void()>> task(static_cast<std::function<void()>*>(data));
  (*task)();
}

}  // namespace

ThreadPoolTasks::ThreadPoolTasks() : pool_(g_thread_pool_new(run_task, nullptr, -1, FALSE, nullptr)) {}

ThreadPoolTasks::~ThreadPoolTasks() {
  // Tasks still waiting on a dialog cannot finish once the loop is gone;
  // the process is ending, so do not wait for them.
  g_thread_pool_free(pool_, TRUE, FALSE);
}

void ThreadPoolTasks::spawn(std::function<void()> task) {
  auto boxed = std::make_unique<std::function<void()>>(std::move(task));
  g_thread_pool_push(pool_, boxed.release(), nullptr);
}

}  // namespace ondrel::shell::gtk
