/*
 * Checks the bar from build_menu_bar against fixed expectations: the order and labels of its
 * submenus, every entry rendered as text, unique command ids with shortcuts that parse as
 * accelerators, and labels free of mnemonic markers and of three ASCII dots. The describe helpers
 * flatten each entry variant into one string, so a whole submenu compares as a list of lines and
 * any change of order, label, shortcut or separator shows up as a mismatch.
 */
#include "menu/menu_bar.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "shell/common/accelerator.h"

namespace ondrel::menu {
namespace {

// The role's action name from the one role table, so the expectations
// below read as the bar does.
std::string role_name(shell::MenuRole role) { return std::string(shell::role_info(role).action); }

// One line per entry, so a whole submenu compares as a list of texts.
std::string describe(const shell::MenuEntry& entry) {
  // After the Separator and CommandItem checks, std::get on RoleItem handles the rest and throws
  // std::bad_variant_access for an entry of any other alternative.
  if (std::holds_alternative<shell::Separator>(entry)) return "---";
  if (const auto* c = std::get_if<shell::CommandItem>(&entry)) {
    // A missing shortcut reads "(none)" and the disabled marker is appended only when enabled is
    // false, as in "cmd file:new | label | CmdOrCtrl+N".
    return "cmd " + c->id + " | " + c->label + " | " + c->shortcut.value_or("(none)") +
           (c->enabled ? "" : " | disabled");
  }
  const auto& s = std::get<shell::RoleItem>(entry);
  std::string text =
      "sys " + role_name(s.role) + " | " + s.label + " | " + s.shortcut.value_or("(none)");
  // Only role items with about data get the name and version suffix, which the last help entry
  // expects.
  if (s.about) text += " | about " + s.about->name + " " + s.about->version;
  return text;
}

std::vector<std::string> describe(const shell::Submenu& submenu) {
  std::vector<std::string> lines;
  for (const auto& entry : submenu.entries) lines.push_back(describe(entry));
  return lines;
}

// Besides the order of labels, every submenu must be enabled.
TEST(MenuBarTest, SubmenusInBarOrder) {
  auto bar = build_menu_bar();
  std::vector<std::string> labels;
  for (const auto& submenu : bar.submenus) {
    labels.push_back(submenu.label);
    EXPECT_TRUE(submenu.enabled);
  }
  EXPECT_THAT(labels, ::testing::ElementsAre("파일", "편집", "보기", "윈도우", "도움말"));
}

TEST(MenuBarTest, EveryEntryAsTheTablesSay) {
  auto bar = build_menu_bar();
  // Guards the fixed indexing below against a bar with fewer submenus.
  ASSERT_EQ(bar.submenus.size(), 5u);
  EXPECT_THAT(
      describe(bar.submenus[0]),
      ::testing::ElementsAre("cmd file:new | 새 문서 | CmdOrCtrl+N",
                             "cmd file:open | PC에서 열기\xE2\x80\xA6 | CmdOrCtrl+O", "---",
                             "cmd file:save | 저장 | CmdOrCtrl+S",
                             "cmd file:save-as | 다른 이름으로 저장\xE2\x80\xA6 | "
                             "CmdOrCtrl+Shift+S",
                             "---", "cmd file:print | 인쇄\xE2\x80\xA6 | CmdOrCtrl+P", "---",
                             "sys close | 닫기 | CmdOrCtrl+W", "sys quit | 종료 | CmdOrCtrl+Q"));
  EXPECT_THAT(
      describe(bar.submenus[1]),
      ::testing::ElementsAre(
          "sys undo | 실행 취소 | CmdOrCtrl+Z", "sys redo | 다시 실행 | CmdOrCtrl+Shift+Z", "---",
          "sys cut | 잘라내기 | CmdOrCtrl+X", "sys copy | 복사 | CmdOrCtrl+C",
          "sys paste | 붙여넣기 | CmdOrCtrl+V", "sys select-all | 모두 선택 | CmdOrCtrl+A"));
  EXPECT_THAT(describe(bar.submenus[2]),
              ::testing::ElementsAre("cmd view:reload | 새로고침 | CmdOrCtrl+R",
                                     "cmd view:devtools | 개발자 도구 | CmdOrCtrl+Alt+I", "---",
                                     "cmd view:zoom-in | 확대 | CmdOrCtrl+Plus",
                                     "cmd view:zoom-out | 축소 | CmdOrCtrl+-",
                                     "cmd view:zoom-reset | 실제 크기 | CmdOrCtrl+0"));
  EXPECT_THAT(describe(bar.submenus[3]),
              ::testing::ElementsAre("sys minimize | 최소화 | CmdOrCtrl+M",
                                     "sys maximize | 확대/축소 | (none)"));
  EXPECT_THAT(describe(bar.submenus[4]),
              ::testing::ElementsAre("cmd help:site | Ondrel 웹사이트 | (none)",
                                     "sys about | Ondrel 정보 | (none) | about Ondrel 0.1.0"));
}

// Only command ids go into the set, where a false insert result flags a duplicate; shortcuts of
// command and role items alike go through parse_accelerator.
TEST(MenuBarTest, IdentifiersUniqueAndShortcutsParse) {
  std::set<std::string> ids;
  for (const auto& submenu : build_menu_bar().submenus) {
    for (const auto& entry : submenu.entries) {
      std::optional<std::string> shortcut;
      if (const auto* c = std::get_if<shell::CommandItem>(&entry)) {
        EXPECT_TRUE(ids.insert(c->id).second) << c->id;
        shortcut = c->shortcut;
      }
      if (const auto* s = std::get_if<shell::RoleItem>(&entry)) shortcut = s->shortcut;
      if (shortcut) {
        auto parsed = shell::common::parse_accelerator(*shortcut);
        EXPECT_TRUE(parsed.ok()) << parsed.message();
      }
    }
  }
  // Five file commands, five view commands and one help command make eleven.
  EXPECT_EQ(ids.size(), 11u);
}

// Separators leave the label empty, so they pass all three checks.
TEST(MenuBarTest, NoLabelHasAMnemonicMarkerOrThreeDots) {
  for (const auto& submenu : build_menu_bar().submenus) {
    for (const auto& entry : submenu.entries) {
      std::string label;
      if (const auto* c = std::get_if<shell::CommandItem>(&entry)) label = c->label;
      if (const auto* s = std::get_if<shell::RoleItem>(&entry)) label = s->label;
      EXPECT_EQ(label.find('_'), std::string::npos) << label;
      EXPECT_EQ(label.find('&'), std::string::npos) << label;
      EXPECT_EQ(label.find("..."), std::string::npos) << label;
    }
  }
}

}  // namespace
}  // namespace ondrel::menu
