#pragma once

#include <functional>

namespace ondrel::shell::gtk {

// Runs `work` on the main thread: at once when called there, otherwise from
// the default main context as soon as it is free.
void invoke_on_main(std::function<void()> work);

// Runs `work` on a thread of its own, named `name`, which ends with it: for
// one-off work that may take long (a large read, a large join) and must not
// hold the main thread.
void run_on_worker(const char* name, std::function<void()> work);

}  // namespace ondrel::shell::gtk
