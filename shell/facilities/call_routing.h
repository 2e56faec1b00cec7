#pragma once

#include "shell/api/app.h"
#include "shell/api/builder.h"
#include "shell/api/command_call.h"
#include "shell/facilities/dispatcher.h"

namespace ondrel::shell::facilities {

// Routes one call of a page. A name that is an operation of the shell's
// facilities (granted or withheld) goes to the facility dispatcher, which
// checks it against the permission set first. Every other name, also one
// with a colon such as "file:save", goes to the application's command
// handler, and is answered "Command {} not found" when the handler does not
// take it.
void route_page_call(App& app, FacilityDispatcher& facilities, const CommandHandler& handler,
                     CommandCall call);

}  // namespace ondrel::shell::facilities
