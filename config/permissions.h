#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "shell/api/app_directories.h"
#include "shell/api/permission_set.h"

namespace ondrel::config {

// The facility operations the main window's pages may call, as
// "<facility>:<operation>", grouped by facility.
const std::vector<std::string_view>& granted_operations();

// The file-system allow list with its directory variables ($APPCONFIG,
// $APPDATA, $APPLOCALDATA, $APPCACHE, $APPLOG): each directory by itself,
// then each again followed by each with everything below it.
const std::vector<std::string_view>& fs_scope_patterns();

// The origins whose pages are admitted, in the main window only: the local,
// production and development origins. Page commands and facility operations
// admit the same callers.
const std::vector<std::string_view>& admitted_origins();

// The opener's URL allow list: each external scheme's addresses
// (shell::kExternalSchemes), "https://*", "mailto:*".
const std::vector<std::string>& opener_scope_patterns();

// The one grant: window "main"; the local, production and development
// origins; the granted operations; the scopes with the variables expanded.
shell::PermissionSet make_permission_set(const shell::AppDirectories& directories);

// Replaces a leading directory variable of `pattern`; unknown ones stay.
std::string expand_directory_variable(std::string_view pattern,
                                      const shell::AppDirectories& directories);

}  // namespace ondrel::config
