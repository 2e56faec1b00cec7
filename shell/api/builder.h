#pragma once

#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "core/status.h"
#include "shell/api/app.h"
#include "shell/api/command_call.h"
#include "shell/api/config.h"
#include "shell/api/state.h"

namespace ondrel::shell {

// The page-side facilities the shell can install.
enum class Facility { kShell, kDialogs, kFileSystem, kOpener };

namespace event {
struct Ready {};
struct DocumentsOpened {
  std::vector<std::string> urls;  // in the order the system gave them
};
struct ExitRequested {};
struct Exit {};
}  // namespace event

using AppEvent =
    std::variant<event::Ready, event::DocumentsOpened, event::ExitRequested, event::Exit>;

// Takes every page call that names no facility operation. Returns false when
// the name is unknown: the call is then not answered and the bridge answers
// "Command {} not found".
using CommandHandler = std::function<bool(App&, CommandCall&)>;
using SetupStep = std::function<Status(App&)>;
using RunCallback = std::function<void(App&, const AppEvent&)>;

// Description of the application object, filled by start-up in a fixed order.
struct Builder {
  std::vector<Facility> facilities;
  // Documents named on the command line; a launch that finds the
  // application already running hands them over to it and exits.
  std::vector<std::string> documents;
  StateRegistry state;
  CommandHandler command_handler;
  SetupStep setup;
};

// The built application, ready to take over the main thread.
class Application {
 public:
  virtual ~Application() = default;
  // Runs the loop until the application exits; returns the process status.
  // The set-up step runs once when the loop is ready, before the Ready event.
  virtual int run(RunCallback callback) = 0;
};

// Implemented by the platform back end.
Result<std::unique_ptr<Application>> build_application(Builder builder, Config config, int argc,
                                                       char** argv);

}  // namespace ondrel::shell
