/*
 * Builds the one permission grant for the main window from fixed tables: the facility operations
 * its pages may call, a file-system scope written with directory variables, an opener scope
 * derived from the shell's external schemes, and the admitted origins. Each table is a
 * function-local static made on first call and shared by every caller after that.
 * make_permission_set copies the tables into a fresh PermissionSet and is the only place the
 * directory variables are expanded, against the directories handed to it.
 */
#include "config/permissions.h"

#include <utility>

#include "config/build_config.h"
#include "shell/api/external_schemes.h"

namespace ondrel::config {
// Adding or removing a string here grants or withdraws that operation for every admitted origin,
// since make_permission_set copies this whole list into the grant.
const std::vector<std::string_view>& granted_operations() {
  static const std::vector<std::string_view> operations = {
      // Application (8)
      "app:name",
      "app:version",
      "app:identifier",
      "app:bundle_type",
      "app:shell_version",
      "app:supports_multiple_windows",
      "app:register_listener",
      "app:remove_listener",
      // Dialogs (3)
      "dialog:message",
      "dialog:open",
      "dialog:save",
      // Events (4)
      "event:emit",
      "event:emit_to",
      "event:listen",
      "event:unlisten",
      // File system (7)
      "fs:exists",
      "fs:mkdir",
      "fs:read_dir",
      "fs:read_file",
      "fs:read_text_file",
      "fs:read_text_file_lines",
      "fs:read_text_file_lines_next",
      // Images (5)
      "image:new",
      "image:from_bytes",
      "image:from_path",
      "image:rgba",
      "image:size",
      // Menus (22)
      "menu:new",
      "menu:create_default",
      "menu:items",
      "menu:get",
      "menu:text",
      "menu:is_enabled",
      "menu:is_checked",
      "menu:append",
      "menu:prepend",
      "menu:insert",
      "menu:remove",
      "menu:remove_at",
      "menu:set_text",
      "menu:set_enabled",
      "menu:set_checked",
      "menu:set_accelerator",
      "menu:set_icon",
      "menu:set_as_app_menu",
      "menu:set_as_window_menu",
      "menu:set_as_help_menu_for_nsapp",
      "menu:set_as_windows_menu_for_nsapp",
      "menu:popup",
      // Opener (2)
      "opener:open_url",
      "opener:reveal_item_in_dir",
      // Paths (8)
      "path:basename",
      "path:dirname",
      "path:extname",
      "path:is_absolute",
      "path:join",
      "path:normalize",
      "path:resolve",
      "path:resolve_directory",
      // Resources (1)
      "resources:close",
      // Shell (1)
      "shell:open",
      // Tray (12)
      "tray:new",
      "tray:get_by_id",
      "tray:remove_by_id",
      "tray:set_icon",
      "tray:set_icon_as_template",
      "tray:set_icon_with_as_template",
      "tray:set_menu",
      "tray:set_title",
      "tray:set_tooltip",
      "tray:set_visible",
      "tray:set_show_menu_on_left_click",
      "tray:set_temp_dir_path",
      // Web views (4)
      "webview:get_all",
      "webview:position",
      "webview:size",
      "webview:toggle_devtools",
      // Windows (28)
      "window:get_all",
      "window:available_monitors",
      "window:current_monitor",
      "window:primary_monitor",
      "window:monitor_from_point",
      "window:cursor_position",
      "window:scale_factor",
      "window:theme",
      "window:title",
      "window:activity_name",
      "window:scene_identifier",
      "window:inner_position",
      "window:outer_position",
      "window:inner_size",
      "window:outer_size",
      "window:is_always_on_top",
      "window:is_closable",
      "window:is_decorated",
      "window:is_enabled",
      "window:is_focused",
      "window:is_fullscreen",
      "window:is_maximizable",
      "window:is_maximized",
      "window:is_minimizable",
      "window:is_minimized",
      "window:is_resizable",
      "window:is_visible",
      "window:toggle_maximize",
  };
  return operations;
}

// The patterns stay unexpanded here because the directories they name are only known when
// make_permission_set runs with its argument.
const std::vector<std::string_view>& fs_scope_patterns() {
  static const std::vector<std::string_view> patterns = {
      "$APPCONFIG",       "$APPDATA",      "$APPLOCALDATA", "$APPCACHE",   "$APPLOG",
      "$APPCONFIG",       "$APPCONFIG/**", "$APPDATA",      "$APPDATA/**", "$APPLOCALDATA",
      "$APPLOCALDATA/**", "$APPCACHE",     "$APPCACHE/**",  "$APPLOG",     "$APPLOG/**",
  };
  return patterns;
}

const std::vector<std::string>& opener_scope_patterns() {
  // The lambda runs once, on the first call: each scheme of shell::kExternalSchemes becomes its
  // address prefix followed by "*", in the order the schemes are listed.
  static const std::vector<std::string> patterns = [] {
    std::vector<std::string> all;
    for (const auto& scheme : shell::kExternalSchemes)
      all.push_back(shell::address_prefix(scheme) + "*");
    return all;
  }();
  return patterns;
}

std::string expand_directory_variable(std::string_view pattern,
                                      const shell::AppDirectories& directories) {
  // Longest names first: $APPLOCALDATA and $APPLOG would otherwise be
  // read as other variables followed by text.
  const std::pair<std::string_view, const std::string*> variables[] = {
      {"$APPLOCALDATA", &directories.local_data},
      {"$APPCONFIG", &directories.config},
      {"$APPCACHE", &directories.cache},
      {"$APPDATA", &directories.data},
      {"$APPLOG", &directories.log},
  };
  for (const auto& [name, value] : variables) {
    if (!pattern.starts_with(name)) continue;
    std::string_view rest = pattern.substr(name.size());
    // rest keeps its leading "/", so the result is the directory value followed by the remaining
    // text exactly as written, with no separator added or removed.
    if (rest.empty() || rest.starts_with('/')) return *value + std::string(rest);
  }
  return std::string(pattern);
}

const std::vector<std::string_view>& admitted_origins() {
  // Listed in the order local, production, development; make_permission_set copies them in this
  // order into the grant's contexts.
  static const std::vector<std::string_view> origins = {kLocalOrigin, kProductionOrigin,
                                                        kDevelopmentOrigin};
  return origins;
}

shell::PermissionSet make_permission_set(const shell::AppDirectories& directories) {
  shell::PermissionSet set;
  set.windows = {std::string(kMainWindowLabel)};
  set.contexts.assign(admitted_origins().begin(), admitted_origins().end());
  set.operations.assign(granted_operations().begin(), granted_operations().end());
  // This is the only part of the grant that depends on the argument. A pattern with no recognised
  // leading variable goes into fs_allow unchanged.
  for (std::string_view pattern : fs_scope_patterns())
    set.fs_allow.push_back(expand_directory_variable(pattern, directories));
  set.opener_allow.assign(opener_scope_patterns().begin(), opener_scope_patterns().end());
  return set;
}

}  // namespace ondrel::config
