#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "shell/api/builder.h"

// The scripts the bridge puts into every page, written as the .js files beside
// this header and packed into the binary at build time. They reach the native
// side only through the message handler the back end gives the forwarder, so
// every back end injects the same texts: top frame, at document start, unless
// said otherwise.
namespace ondrel::shell::bridge {

// Page world: defines window.__ONDREL__.invoke(name, args) (page_helper.js).
std::string page_helper_script();

// The world that holds the native message handler, out of page scripts'
// reach (forwarder.js): stamps each call and sends it through `handler`, a
// script expression for the platform's message handler, evaluated once at
// document start. Its postMessage(message) is the platform's send call: it
// sends one message object to the native side and returns a promise of the
// answer. `receiver` names the world's global function through which a large
// answer's text may be handed over beside its ticket ((ticket, text) -> taken).
std::string forwarder_script(std::string_view handler, std::string_view receiver);

// Page world, after the helper: the page-side behaviour of the registered
// facilities (shell, dialogs, opener), one script each, in that order. Each is
// a block of its own, so the scripts' constants do not meet, and does nothing
// on a page outside `granted_origins`.
std::vector<std::string> page_glue_scripts(const std::vector<Facility>& facilities,
                                           const std::vector<std::string>& granted_origins);

// A world of its own, every frame, document start: Alt+Left and Alt+Right (and
// the Back and Forward keys) go through the window's history unless the page
// cancels them (history_keys.js).
std::string history_keys_script();

// Page world, any page: print() tells when each call starts and ends, so the
// native side can print at once when the engine holds the call back
// (print_glue.js).
std::string print_glue_script();

// An isolated world of its own: passes those steps on through `handler`, a
// script expression for the platform's message handler, whose
// postMessage(step) sends "start" or "end" (print_relay.js).
std::string print_relay_script(std::string_view handler);

}  // namespace ondrel::shell::bridge
