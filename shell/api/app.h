#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "core/status.h"
#include "shell/api/dialogs.h"
#include "shell/api/menu_model.h"
#include "shell/api/opener.h"
#include "shell/api/state.h"
#include "shell/api/window.h"

namespace ondrel::shell {

class App;
using MenuListener = std::function<void(App&, const std::string& id)>;

// Runs work on the shell's worker threads.
class TaskRuntime {
 public:
  virtual ~TaskRuntime() = default;
  virtual void spawn(std::function<void()> task) = 0;
};

// The application handle: what commands, the set-up step and callbacks get
// from the shell. All calls except state(), dialogs(), opener() and tasks()
// belong on the main thread.
class App {
 public:
  virtual ~App() = default;

  // The open window with this label, or null.
  virtual std::shared_ptr<Window> window(std::string_view label) = 0;
  virtual Result<std::shared_ptr<Window>> create_window(const WindowSpec& spec) = 0;

  // Replaces the application's menu bar; fails when an item cannot be built
  // (for example a shortcut notation that does not parse).
  virtual Status set_menu_bar(const MenuBar& bar) = 0;
  virtual void add_menu_listener(MenuListener listener) = 0;

  virtual StateRegistry& state() = 0;
  virtual Dialogs& dialogs() = 0;
  virtual Opener& opener() = 0;
  virtual TaskRuntime& tasks() = 0;

  // Ends the run loop.
  virtual void quit() = 0;
};

}  // namespace ondrel::shell
