/*
 * Builds the forwarder script addressed to this shell's bridge handler, naming the function that
 * receives shared answers.
 */
#include "shell/gtk/bridge_scripts.h"

#include "shell/bridge/scripts/page_scripts.h"

namespace ondrel::shell::gtk {

std::string forwarder_script() {
  return bridge::forwarder_script(std::string("window.webkit.messageHandlers.") + kBridgeHandler,
                                  kSharedAnswerReceiver);
}

}  // namespace ondrel::shell::gtk
