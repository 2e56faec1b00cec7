/*
 * Holds the named facility operations and the state the operations share through context_: the
 * resource table and the event listeners. route_page_call first asks is_operation, then hands the
 * call to dispatch. dispatch admits the call through the permission check before it looks the
 * operation up. page_changed clears a window's resources and listeners when its document is
 * replaced.
 */
#include "shell/facilities/dispatcher.h"

#include <algorithm>

#include "shell/facilities/permission_check.h"
#include "shell/facilities/withheld_operations.h"

namespace ondrel::shell::facilities {

// context_ only binds references to the resources_ and events_ members, so operations reach the
// same table and hub for as long as the dispatcher lives.
FacilityDispatcher::FacilityDispatcher(App& app, const Config& config)
    : context_{app, config, resources_, events_} {}

void FacilityDispatcher::add(std::string name, Operation operation) {
  operations_.insert_or_assign(std::move(name), std::move(operation));
}

bool FacilityDispatcher::is_operation(std::string_view name) const {
  const auto& granted = context_.config.permissions.operations;
  const auto& withheld = withheld_operations();
  // A name that is granted or withheld but was never added still counts here, so dispatch rejects
  // it and the application's handler never sees it.
  return operations_.contains(name) ||
         std::find(granted.begin(), granted.end(), name) != granted.end() ||
         std::find(withheld.begin(), withheld.end(), name) != withheld.end();
}

void FacilityDispatcher::dispatch(CommandCall call) {
  Status admitted = check_operation(context_.config.permissions, call.name,
                                    Caller{call.window_label, call.page_url});
  // A withheld or ungranted name is answered with the check's message, and its operation is not
  // looked up at all.
  if (!admitted.ok()) return call.reply.reject(admitted.message());
  auto it = operations_.find(call.name);
  if (it == operations_.end()) return call.reply.reject("Command " + call.name + " not found");
  it->second(context_, call);
}

void FacilityDispatcher::page_changed(std::string_view label) {
  resources_.close_owned_by(label);
  events_.forget(label);
}

void reject_unsupported(CommandCall& call) {
  call.reply.reject(call.name + " is not supported on this platform");
}

}  // namespace ondrel::shell::facilities
