#pragma once

#include <string>

namespace ondrel::shell::gtk {

// Name of the isolated script world that holds the native message handler.
// Page scripts never run in it, so they can neither reach the handler nor
// change what the forwarder stamps on a call.
inline constexpr char kBridgeWorld[] = "ondrel-bridge";
// Name of the script message handler inside that world.
inline constexpr char kBridgeHandler[] = "ondrel";
// The message that brings a large answer to the web process's extension in
// shared memory, and the forwarder's function there that takes its text.
inline constexpr char kSharedAnswerMessage[] = "ondrel-shared-answer";
inline constexpr char kSharedAnswerReceiver[] = "__ondrelSharedAnswer";

// The forwarder (shell/bridge/scripts/forwarder.js) for kBridgeWorld, sending
// through kBridgeHandler, whose postMessage WebKitGTK answers with a promise.
std::string forwarder_script();

}  // namespace ondrel::shell::gtk
