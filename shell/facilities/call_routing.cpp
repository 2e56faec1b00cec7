/*
 * Routes one page call: facility operations go to the dispatcher first, then other names to the
 * application's handler, and a name neither takes is rejected as not found.
 */
#include "shell/facilities/call_routing.h"

#include <utility>

namespace ondrel::shell::facilities {

void route_page_call(App& app, FacilityDispatcher& facilities, const CommandHandler& handler,
                     CommandCall call) {
  if (facilities.is_operation(call.name)) return facilities.dispatch(std::move(call));
  if (handler && handler(app, call)) return;
  call.reply.reject("Command " + call.name + " not found");
}

}  // namespace ondrel::shell::facilities
