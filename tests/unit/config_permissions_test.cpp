#include "config/permissions.h"

#include <glib.h>
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "config/build_config.h"

namespace ondrel::config {
namespace {

TEST(PermissionSet, Grants105OperationsOnceEach) {
  const auto& operations = granted_operations();
  EXPECT_EQ(operations.size(), 105u);
  std::set<std::string_view> unique(operations.begin(), operations.end());
  EXPECT_EQ(unique.size(), operations.size());
}

TEST(PermissionSet, GrantsExactlyTheFacilitiesWithTheirCounts) {
  std::map<std::string, int> counts;
  for (std::string_view operation : granted_operations()) {
    const auto colon = operation.find(':');
    ASSERT_NE(colon, std::string_view::npos) << operation;
    ++counts[std::string(operation.substr(0, colon))];
  }
  const std::map<std::string, int> expected = {
      {"app", 8},   {"dialog", 3},  {"event", 4},   {"fs", 7},        {"image", 5},
      {"menu", 22}, {"opener", 2},  {"path", 8},    {"resources", 1}, {"shell", 1},
      {"tray", 12}, {"webview", 4}, {"window", 28},
  };
  EXPECT_EQ(counts, expected);
}

TEST(PermissionSet, LeavesOutEveryChangingOperation) {
  const std::set<std::string_view> granted(granted_operations().begin(),
                                           granted_operations().end());
  for (std::string_view name :
       {"window:set_title", "window:close", "window:show", "window:hide", "window:set_size",
        "window:set_position", "window:minimize", "fs:write_file", "fs:write_text_file",
        "fs:remove", "fs:rename", "fs:copy_file", "fs:truncate", "shell:execute", "shell:spawn",
        "shell:kill", "shell:stdin_write", "webview:close", "webview:navigate"})
    EXPECT_FALSE(granted.contains(name)) << name;
  for (std::string_view name : {"app:name",
                                "app:version",
                                "app:identifier",
                                "app:bundle_type",
                                "app:shell_version",
                                "window:is_maximized",
                                "window:toggle_maximize",
                                "window:title",
                                "window:inner_size",
                                "fs:exists",
                                "fs:mkdir",
                                "fs:read_dir",
                                "fs:read_file",
                                "fs:read_text_file",
                                "opener:open_url",
                                "opener:reveal_item_in_dir",
                                "shell:open",
                                "dialog:message",
                                "dialog:open",
                                "dialog:save",
                                "event:emit",
                                "event:listen",
                                "event:unlisten",
                                "path:join",
                                "path:resolve_directory",
                                "webview:toggle_devtools"})
    EXPECT_TRUE(granted.contains(name)) << name;
}

TEST(PermissionSet, OneGrantForTheMainWindowOnThreeOrigins) {
  const shell::AppDirectories dirs{"/c/id", "/d/id", "/d/id", "/k/id", "/s/id/logs"};
  const auto set = make_permission_set(dirs);
  EXPECT_EQ(set.windows, std::vector<std::string>{"main"});
  EXPECT_EQ(set.contexts,
            (std::vector<std::string>{"ondrel://localhost", std::string(kProductionOrigin),
                                      "http://localhost:3000"}));
  EXPECT_EQ(set.operations.size(), 105u);
  EXPECT_EQ(set.fs_allow,
            (std::vector<std::string>{"/c/id", "/d/id", "/d/id", "/k/id", "/s/id/logs", "/c/id",
                                      "/c/id/**", "/d/id", "/d/id/**", "/d/id", "/d/id/**", "/k/id",
                                      "/k/id/**", "/s/id/logs", "/s/id/logs/**"}));
  EXPECT_TRUE(set.fs_deny.empty());
  EXPECT_EQ(set.opener_allow,
            (std::vector<std::string>{"http://*", "https://*", "mailto:*", "tel:*"}));
  EXPECT_TRUE(set.opener_deny.empty());
}

TEST(PermissionSet, DerivesTheDirectoriesFromTheXdgBaseDirectories) {
  const auto dirs = shell::app_directories("org.example.App");
  const std::string id = "/org.example.App";
  EXPECT_EQ(dirs.config, g_get_user_config_dir() + id);
  EXPECT_EQ(dirs.data, g_get_user_data_dir() + id);
  EXPECT_EQ(dirs.local_data, dirs.data);
  EXPECT_EQ(dirs.cache, g_get_user_cache_dir() + id);
  EXPECT_EQ(dirs.log, g_get_user_state_dir() + id + "/logs");
}

TEST(PermissionSet, ExpandsOnlyWholeVariableNames) {
  const shell::AppDirectories dirs{"/c", "/d", "/ld", "/k", "/l"};
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"$APPCONFIG", "/c"},           {"$APPDATA/**", "/d/**"}, {"$APPLOCALDATA", "/ld"},
      {"$APPLOG/**", "/l/**"},        {"$APPCACHE", "/k"},      {"$APPDATAX", "$APPDATAX"},
      {"/plain/path", "/plain/path"},
  };
  for (const auto& [pattern, expanded] : cases)
    EXPECT_EQ(expand_directory_variable(pattern, dirs), expanded) << pattern;
}

}  // namespace
}  // namespace ondrel::config
