#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "shell/api/app.h"
#include "shell/api/command_call.h"
#include "shell/api/config.h"
#include "shell/facilities/events.h"
#include "shell/facilities/resources.h"

namespace ondrel::shell::facilities {

// What a facility operation reaches besides its call.
struct FacilityContext {
  App& app;
  const Config& config;
  ResourceTable& resources;
  EventHub& events;
};

// One facility operation. It answers through call.reply, now or later (it
// may move the reply into a background task).
using Operation = std::function<void(FacilityContext& context, CommandCall& call)>;

// Runs the shell's own facility operations, `<facility>:<operation>`, for
// the pages. Main thread only.
class FacilityDispatcher {
 public:
  FacilityDispatcher(App& app, const Config& config);

  // Registers (or replaces) the operation named `name`.
  void add(std::string name, Operation operation);

  // Whether `name` is an operation of the shell's facilities: one added
  // here, one the permission set grants, or one withheld from every page.
  bool is_operation(std::string_view name) const;

  // Checks the call against the permission set and, when it is admitted,
  // runs its operation; an admitted name without an operation answers
  // "Command {} not found".
  void dispatch(CommandCall call);

  // Window `label` shows a new document: what its previous page held (open
  // readers, images, menus, tray icons) and its event listeners go.
  void page_changed(std::string_view label);

 private:
  FacilityContext context_;
  ResourceTable resources_;
  EventHub events_;
  std::map<std::string, Operation, std::less<>> operations_;
};

// The answer to an operation that makes no sense on this platform.
void reject_unsupported(CommandCall& call);

// The operations that need no GTK: application, paths, file system,
// opener (open_url), shell, file dialogs, events and resources.
void add_common_operations(FacilityDispatcher& dispatcher);

}  // namespace ondrel::shell::facilities
