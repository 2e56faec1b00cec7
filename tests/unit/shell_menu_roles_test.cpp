#include <gtest/gtest.h>

#include <set>

#include "shell/api/menu_model.h"
#include "shell/common/accelerator.h"

namespace ondrel::shell {
namespace {

// A back end performs an editing role from the table alone: the engine's
// command, and the key press the page gets first, read from the shortcut.
TEST(MenuRoles, EditingRolesCarryTheirCommandAndAKeyPress) {
  std::set<MenuRole> editing;
  for (const MenuRoleInfo& info : menu_roles()) {
    if (!is_editing_role(info.role)) continue;
    editing.insert(info.role);
    auto shortcut = common::parse_accelerator(info.shortcut);
    ASSERT_TRUE(shortcut.ok()) << info.label;
    EXPECT_TRUE(shortcut.value().primary) << info.label;
  }
  EXPECT_EQ(editing, (std::set<MenuRole>{MenuRole::kUndo, MenuRole::kRedo, MenuRole::kCut,
                                         MenuRole::kCopy, MenuRole::kPaste, MenuRole::kSelectAll}));
  EXPECT_EQ(role_info(MenuRole::kSelectAll).editing_command, "SelectAll");
  EXPECT_EQ(role_info(MenuRole::kRedo).shortcut, "CmdOrCtrl+Shift+Z");
}

}  // namespace
}  // namespace ondrel::shell
