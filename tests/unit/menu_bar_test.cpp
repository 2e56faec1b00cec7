#include "menu/menu_bar.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "shell/accelerator.h"

namespace ondrel::menu {
namespace {

using shell::SystemRole;

std::string role_name(SystemRole role) {
  switch (role) {
    case SystemRole::kUndo:
      return "undo";
    case SystemRole::kRedo:
      return "redo";
    case SystemRole::kCut:
      return "cut";
    case SystemRole::kCopy:
      return "copy";
    case SystemRole::kPaste:
      return "paste";
    case SystemRole::kSelectAll:
      return "select-all";
    case SystemRole::kCloseWindow:
      return "close-window";
    case SystemRole::kQuit:
      return "quit";
    case SystemRole::kMinimize:
      return "minimize";
    case SystemRole::kMaximize:
      return "maximize";
    case SystemRole::kAbout:
      return "about";
  }
  return "?";
}

// One line per entry, so a whole submenu compares as a list of texts.
std::string describe(const shell::MenuEntry& entry) {
  if (std::holds_alternative<shell::Separator>(entry)) return "---";
  if (const auto* c = std::get_if<shell::CommandItem>(&entry)) {
    return "cmd " + c->id + " | " + c->label + " | " + c->shortcut.value_or("(none)") +
           (c->enabled ? "" : " | disabled");
  }
  const auto& s = std::get<shell::SystemItem>(entry);
  std::string text = "sys " + role_name(s.role);
  if (s.label) text += " | " + *s.label;
  if (s.about) text += " | about " + s.about->name + " " + s.about->version;
  return text;
}

std::vector<std::string> describe(const shell::Submenu& submenu) {
  std::vector<std::string> lines;
  for (const auto& entry : submenu.entries) lines.push_back(describe(entry));
  return lines;
}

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
  ASSERT_EQ(bar.submenus.size(), 5u);
  EXPECT_THAT(describe(bar.submenus[0]),
              ::testing::ElementsAre("cmd file:new | 새 문서 | CmdOrCtrl+N",
                                     "cmd file:open | PC에서 열기\xE2\x80\xA6 | CmdOrCtrl+O", "---",
                                     "cmd file:save | 저장 | CmdOrCtrl+S",
                                     "cmd file:save-as | 다른 이름으로 저장\xE2\x80\xA6 | "
                                     "CmdOrCtrl+Shift+S",
                                     "---", "cmd file:print | 인쇄\xE2\x80\xA6 | CmdOrCtrl+P",
                                     "---", "sys close-window | 닫기", "sys quit | 종료"));
  EXPECT_THAT(describe(bar.submenus[1]),
              ::testing::ElementsAre("sys undo", "sys redo", "---", "sys cut", "sys copy",
                                     "sys paste", "sys select-all"));
  EXPECT_THAT(describe(bar.submenus[2]),
              ::testing::ElementsAre("cmd view:reload | 새로고침 | CmdOrCtrl+R",
                                     "cmd view:devtools | 개발자 도구 | CmdOrCtrl+Alt+I", "---",
                                     "cmd view:zoom-in | 확대 | CmdOrCtrl+Plus",
                                     "cmd view:zoom-out | 축소 | CmdOrCtrl+-",
                                     "cmd view:zoom-reset | 실제 크기 | CmdOrCtrl+0"));
  EXPECT_THAT(describe(bar.submenus[3]), ::testing::ElementsAre("sys minimize", "sys maximize"));
  EXPECT_THAT(describe(bar.submenus[4]),
              ::testing::ElementsAre("cmd help:site | Ondrel 웹사이트 | (none)",
                                     "sys about | Ondrel 정보 | about Ondrel 0.1.0"));
}

TEST(MenuBarTest, IdentifiersUniqueAndShortcutsParse) {
  std::set<std::string> ids;
  for (const auto& submenu : build_menu_bar().submenus) {
    for (const auto& entry : submenu.entries) {
      const auto* c = std::get_if<shell::CommandItem>(&entry);
      if (c == nullptr) continue;
      EXPECT_TRUE(ids.insert(c->id).second) << c->id;
      if (c->shortcut) {
        auto parsed = shell::parse_accelerator(*c->shortcut);
        EXPECT_TRUE(parsed.ok()) << parsed.message();
      }
    }
  }
  EXPECT_EQ(ids.size(), 11u);
}

TEST(MenuBarTest, NoLabelHasAMnemonicMarkerOrThreeDots) {
  for (const auto& submenu : build_menu_bar().submenus) {
    for (const auto& entry : submenu.entries) {
      std::string label;
      if (const auto* c = std::get_if<shell::CommandItem>(&entry)) label = c->label;
      if (const auto* s = std::get_if<shell::SystemItem>(&entry)) label = s->label.value_or("");
      EXPECT_EQ(label.find('_'), std::string::npos) << label;
      EXPECT_EQ(label.find('&'), std::string::npos) << label;
      EXPECT_EQ(label.find("..."), std::string::npos) << label;
    }
  }
}

}  // namespace
}  // namespace ondrel::menu
