/*
 * Names, as "facility:operation", every operation of the shell's facilities that is withheld from
 * pages, in one table built on first use and shared by all callers.
 */
#include "shell/facilities/withheld_operations.h"

namespace ondrel::shell::facilities {

// Each entry is a string_view over a string literal, which lives for the whole program, so the
// views never dangle even though the vector stores no characters of its own.
const std::vector<std::string_view>& withheld_operations() {
  // A function-local static is built once, on the first call, and the language makes that first
  // build thread-safe. Entries stay in the grouped order written here, not sorted, so a membership
  // test has to scan them.
  static const std::vector<std::string_view> operations = {
      // Application
      "app:show",
      "app:hide",
      "app:set_theme",
      "app:default_window_icon",
      // Windows
      "window:create",
      "window:set_title",
      "window:close",
      "window:destroy",
      "window:show",
      "window:hide",
      "window:set_size",
      "window:set_min_size",
      "window:set_max_size",
      "window:set_position",
      "window:center",
      "window:minimize",
      "window:unminimize",
      "window:maximize",
      "window:unmaximize",
      "window:set_fullscreen",
      "window:set_focus",
      "window:set_always_on_top",
      "window:set_always_on_bottom",
      "window:set_decorations",
      "window:set_resizable",
      "window:set_closable",
      "window:set_minimizable",
      "window:set_maximizable",
      "window:set_enabled",
      "window:set_icon",
      "window:set_skip_taskbar",
      "window:set_cursor_grab",
      "window:set_cursor_visible",
      "window:set_cursor_icon",
      "window:set_cursor_position",
      "window:set_ignore_cursor_events",
      "window:start_dragging",
      "window:request_user_attention",
      // Web views
      "webview:create_webview",
      "webview:webview_close",
      "webview:set_webview_size",
      "webview:set_webview_position",
      "webview:set_webview_focus",
      "webview:set_webview_zoom",
      "webview:webview_show",
      "webview:webview_hide",
      "webview:reparent",
      "webview:print",
      "webview:clear_all_browsing_data",
      // File system
      "fs:create",
      "fs:open",
      "fs:write",
      "fs:write_file",
      "fs:write_text_file",
      "fs:truncate",
      "fs:copy_file",
      "fs:rename",
      "fs:remove",
      "fs:watch",
      "fs:unwatch",
      // Opener
      "opener:open_path",
      // Shell processes
      "shell:execute",
      "shell:spawn",
      "shell:stdin_write",
      "shell:kill",
  };
  // The same vector is returned by const reference on every call, without a copy.
  return operations;
}

}  // namespace ondrel::shell::facilities
