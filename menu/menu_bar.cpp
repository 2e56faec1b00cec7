#include "menu/menu_bar.h"

#include <string>

#include "config/build_config.h"

namespace ondrel::menu {
namespace {

using shell::CommandItem;
using shell::MenuEntry;
using shell::Separator;
using shell::Submenu;
using shell::SystemItem;
using shell::SystemRole;

MenuEntry command(std::string id, std::string label, std::optional<std::string> shortcut) {
  return CommandItem{std::move(id), std::move(label), std::move(shortcut), true};
}

MenuEntry system(SystemRole role, std::optional<std::string> label = std::nullopt) {
  return SystemItem{role, std::move(label), std::nullopt};
}

MenuEntry about(std::string label) {
  return SystemItem{
      SystemRole::kAbout, std::move(label),
      shell::AboutMetadata{std::string(config::kProductName), std::string(config::kVersion)}};
}

Submenu file_menu() {
  return {"파일",
          {
              command("file:new", "새 문서", "CmdOrCtrl+N"),
              command("file:open", "PC에서 열기\u2026", "CmdOrCtrl+O"),
              Separator{},
              command("file:save", "저장", "CmdOrCtrl+S"),
              command("file:save-as", "다른 이름으로 저장\u2026", "CmdOrCtrl+Shift+S"),
              Separator{},
              command("file:print", "인쇄\u2026", "CmdOrCtrl+P"),
              Separator{},
              system(SystemRole::kCloseWindow, "닫기"),
              system(SystemRole::kQuit, "종료"),
          }};
}

Submenu edit_menu() {
  return {"편집",
          {
              system(SystemRole::kUndo),
              system(SystemRole::kRedo),
              Separator{},
              system(SystemRole::kCut),
              system(SystemRole::kCopy),
              system(SystemRole::kPaste),
              system(SystemRole::kSelectAll),
          }};
}

Submenu view_menu() {
  return {"보기",
          {
              command("view:reload", "새로고침", "CmdOrCtrl+R"),
              command("view:devtools", "개발자 도구", "CmdOrCtrl+Alt+I"),
              Separator{},
              command("view:zoom-in", "확대", "CmdOrCtrl+Plus"),
              command("view:zoom-out", "축소", "CmdOrCtrl+-"),
              command("view:zoom-reset", "실제 크기", "CmdOrCtrl+0"),
          }};
}

Submenu window_menu() {
  return {"윈도우", {system(SystemRole::kMinimize), system(SystemRole::kMaximize)}};
}

Submenu help_menu() {
  return {"도움말", {command("help:site", "Ondrel 웹사이트", std::nullopt), about("Ondrel 정보")}};
}

}  // namespace

shell::MenuBar build_menu_bar() {
  return {{file_menu(), edit_menu(), view_menu(), window_menu(), help_menu()}};
}

}  // namespace ondrel::menu
