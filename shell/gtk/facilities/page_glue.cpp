/*
 * Adds one user script to the content manager for each source that page_glue_scripts produces from
 * the facilities and granted origins. Each script runs in the top frame only, at document start,
 * so the glue exists before the page's own scripts run. Null allow and block lists apply a script
 * to every URL.
 */
#include "shell/gtk/facilities/page_glue.h"

#include "shell/bridge/scripts/page_scripts.h"
#include "shell/gtk/gobject_ptr.h"

namespace ondrel::shell::gtk {

void install_page_glue(WebKitUserContentManager* manager, const std::vector<Facility>& facilities,
                       const std::vector<std::string>& granted_origins) {
  for (const std::string& source : bridge::page_glue_scripts(facilities, granted_origins)) {
    UserScriptPtr script(
        webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr));
    webkit_user_content_manager_add_script(manager, script.get());
  }
}

}  // namespace ondrel::shell::gtk
