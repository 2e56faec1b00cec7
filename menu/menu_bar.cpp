/*
 * Builds the menu bar from five submenus in a fixed order, each a label and its entries. Command
 * items carry an identifier, a label and an optional shortcut. Role items take the platform's
 * standard label and shortcut unless a label overrides them. The about item also carries the
 * product name and version from the build configuration. Separators split entries into groups.
 */
#include "menu/menu_bar.h"

#include <string>

#include "config/build_config.h"

namespace ondrel::menu {
namespace {

using shell::CommandItem;
using shell::MenuEntry;
using shell::MenuRole;
using shell::Separator;
using shell::Submenu;

// The shortcut may be nullopt, for an item with no key binding, as the site command has.
MenuEntry command(std::string id, std::string label, std::optional<std::string> shortcut) {
  CommandItem item;
  item.id = std::move(id);
  item.label = std::move(label);
  item.shortcut = std::move(shortcut);
  return item;
}

// The role's own label and shortcut unless `label` is given.
MenuEntry role_item(MenuRole role, std::optional<std::string> label = std::nullopt) {
  shell::RoleItem item = shell::standard_role_item(role);
  // The role's other fields, such as its shortcut, stay as standard_role_item gave them.
  if (label) item.label = std::move(*label);
  return item;
}

MenuEntry about(std::string label) {
  // Built from the standard kAbout item rather than through role_item so that it can also carry
  // the about metadata.
  shell::RoleItem item = shell::standard_role_item(MenuRole::kAbout);
  item.label = std::move(label);
  item.about =
      shell::AboutMetadata{std::string(config::kProductName), std::string(config::kVersion)};
  return item;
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
              role_item(MenuRole::kCloseWindow, "닫기"),
              role_item(MenuRole::kQuit, "종료"),
          }};
}

Submenu edit_menu() {
  return {"편집",
          {
              role_item(MenuRole::kUndo),
              role_item(MenuRole::kRedo),
              Separator{},
              role_item(MenuRole::kCut),
              role_item(MenuRole::kCopy),
              role_item(MenuRole::kPaste),
              role_item(MenuRole::kSelectAll),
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
  // The window menu holds only role items, so it reports no identifiers of its own.
  return {"윈도우", {role_item(MenuRole::kMinimize), role_item(MenuRole::kMaximize)}};
}

Submenu help_menu() {
  return {"도움말", {command("help:site", "Ondrel 웹사이트", std::nullopt), about("Ondrel 정보")}};
}

}  // namespace

// The submenus appear on the bar in this order.
shell::MenuBar build_menu_bar() {
  return {{file_menu(), edit_menu(), view_menu(), window_menu(), help_menu()}};
}

}  // namespace ondrel::menu
