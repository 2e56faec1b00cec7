#pragma once

#include <functional>

namespace ondrel::shell::gtk {

// Runs `work` on the main thread: at once when called there, otherwise from
// the default main context as soon as it is free.
void invoke_on_main(std::function<void()> work);

}  // namespace ondrel::shell::gtk
