/*
 * Holds the fixed role table and answers every lookup from it: the row of a role, the role a page
 * names, whether a role edits, and the default role item a row gives.
 */
#include <array>

#include "shell/api/menu_model.h"

namespace ondrel::shell {
namespace {

// Each MenuRole has exactly one row, in declaration order, so role_info always finds one; kAbout's
// empty page_name keeps it away from pages.
constexpr std::array<MenuRoleInfo, 12> kRoles = {{
    {MenuRole::kUndo, "실행 취소", "CmdOrCtrl+Z", "undo", "Undo", "Undo"},
    {MenuRole::kRedo, "다시 실행", "CmdOrCtrl+Shift+Z", "redo", "Redo", "Redo"},
    {MenuRole::kCut, "잘라내기", "CmdOrCtrl+X", "cut", "Cut", "Cut"},
    {MenuRole::kCopy, "복사", "CmdOrCtrl+C", "copy", "Copy", "Copy"},
    {MenuRole::kPaste, "붙여넣기", "CmdOrCtrl+V", "paste", "Paste", "Paste"},
    {MenuRole::kSelectAll, "모두 선택", "CmdOrCtrl+A", "select-all", "SelectAll", "SelectAll"},
    {MenuRole::kCloseWindow, "창 닫기", "CmdOrCtrl+W", "close", "CloseWindow", ""},
    {MenuRole::kQuit, "종료", "CmdOrCtrl+Q", "quit", "Quit", ""},
    {MenuRole::kMinimize, "최소화", "CmdOrCtrl+M", "minimize", "Minimize", ""},
    {MenuRole::kMaximize, "확대/축소", "", "maximize", "Maximize", ""},
    {MenuRole::kFullscreen, "전체 화면", "", "fullscreen", "Fullscreen", ""},
    {MenuRole::kAbout, "정보", "", "about", "", ""},
}};

}  // namespace

std::span<const MenuRoleInfo> menu_roles() { return kRoles; }

// Linear search over the twelve rows; the first row whose role matches is returned.
const MenuRoleInfo& role_info(MenuRole role) {
  for (const auto& info : kRoles)
    if (info.role == role) return info;
  return kRoles.back();  // not reached: every role has a row
}

std::optional<MenuRole> role_by_page_name(std::string_view name) {
  // Refused first because kAbout's page_name is empty, and an empty name would otherwise resolve
  // to kAbout.
  if (name.empty()) return std::nullopt;
  for (const auto& info : kRoles)
    if (info.page_name == name) return info.role;
  return std::nullopt;
}

// Only the first six rows carry an editing command, so only undo through select all count.
bool is_editing_role(MenuRole role) { return !role_info(role).editing_command.empty(); }

// Only the label and the shortcut come from the table; id, window and about stay empty, so the
// item runs the role's shared action on the active window.
RoleItem standard_role_item(MenuRole role) {
  const MenuRoleInfo& info = role_info(role);
  RoleItem item;
  item.role = role;
  item.label = info.label;
  // Rows with an empty shortcut, such as kMaximize, leave the optional unset rather than holding
  // an empty string.
  if (!info.shortcut.empty()) item.shortcut = std::string(info.shortcut);
  return item;
}

}  // namespace ondrel::shell
