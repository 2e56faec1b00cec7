// Temporary stand-in until bridge.cpp lands: web views get no page helper.
// Delete this file in the same commit that adds bridge.cpp.
#include "shell/gtk/bridge.h"

namespace ondrel::shell::gtk {

WebKitUserContentManager* create_bridge_content_manager(const std::string&, CallReceiver) {
  return webkit_user_content_manager_new();
}

}  // namespace ondrel::shell::gtk
