#pragma once

namespace ondrel::shell::gtk {

// Name of the isolated script world that holds the native message handler.
// Page scripts never run in it, so they can neither reach the handler nor
// change what the forwarder stamps on a call.
inline constexpr char kBridgeWorld[] = "ondrel-bridge";
// Name of the script message handler inside that world.
inline constexpr char kBridgeHandler[] = "ondrel";

// Page world, top frame: defines window.__ONDREL__.invoke(name, args). A call
// leaves as the DOM event "ondrel-bridge:call" on window, whose detail is one
// string: a JSON header [id, name, kind], a line feed, then the arguments as
// JSON text (kind "json") or their bytes in Base64 (kind "bytes"). The answer
// comes back as the event "ondrel-bridge:answer:<id>": a string detail is the
// JSON text to resolve with, an object detail {message} rejects.
extern const char kPageHelperScript[];

// Isolated world, top frame: takes the call events, stamps each call with
// this document's location.origin and location.href, posts it to the native
// handler and dispatches the answer. Strings cross worlds without a copy.
extern const char kForwarderScript[];

}  // namespace ondrel::shell::gtk
