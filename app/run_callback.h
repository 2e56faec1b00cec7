#pragma once

#include "shell/api/builder.h"

namespace ondrel::app {

// Acts only on documents handed over by the system; every other event,
// exit requests included, passes without effect.
void on_app_event(shell::App& app, const shell::AppEvent& event);

}  // namespace ondrel::app
