#pragma once

// The one menu model: the application's bar and the menus pages build are
// both written as these values, and each back end shows them.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace ondrel::shell {

// An image a menu item shows: straight (not premultiplied) RGBA, 8 bits a
// channel, rows without padding. Pages make them as image resources; each
// back end shows them in its own way.
class MenuIcon {
 public:
  virtual ~MenuIcon() = default;
  virtual int width() const = 0;
  virtual int height() const = 0;
  virtual const std::vector<std::uint8_t>& rgba() const = 0;
};

// Items the platform carries out itself.
enum class MenuRole {
  kUndo,
  kRedo,
  kCut,
  kCopy,
  kPaste,
  kSelectAll,
  kCloseWindow,
  kQuit,
  kMinimize,
  kMaximize,
  kFullscreen,
  kAbout,
};

struct MenuRoleInfo {
  MenuRole role;
  std::string_view label;      // the Korean label menus show by default
  std::string_view shortcut;   // notation such as "CmdOrCtrl+Z"; empty: none
  std::string_view action;     // the action's name after "role-", for the bar
  std::string_view page_name;  // what pages call it ("SelectAll"); empty: not offered
  // The editing command (as in document.execCommand: "Copy") an engine runs
  // for it when the page leaves its shortcut alone; empty: no editing role.
  std::string_view editing_command;
};

// The role table: every role once, in declaration order.
std::span<const MenuRoleInfo> menu_roles();
const MenuRoleInfo& role_info(MenuRole role);
std::optional<MenuRole> role_by_page_name(std::string_view name);
// The roles with an editing command (undo, redo, cut, copy, paste, select
// all) act on the page being edited.
bool is_editing_role(MenuRole role);

// An item carrying an identifier of its menu's owner; choosing it reports the
// identifier to whoever installed the menu. Unique within one menu.
struct CommandItem {
  std::string id;
  std::string label;
  std::optional<std::string> shortcut;  // notation such as "CmdOrCtrl+Shift+S"
  bool enabled = true;
  std::optional<bool> checked;           // set: a check item in that state
  std::shared_ptr<const MenuIcon> icon;  // or null
};

struct AboutMetadata {
  std::string name;
  std::string version;
};

// An item whose action the platform performs by itself.
struct RoleItem {
  MenuRole role = MenuRole::kQuit;
  std::string label;
  std::optional<std::string> shortcut;
  bool enabled = true;
  // Empty: the role's one shared action on the active window. Otherwise the
  // item has an action of its own that acts on window `window`.
  std::string id;
  std::string window;
  std::optional<AboutMetadata> about;
};

// A role item as the role table has it: its label and shortcut.
RoleItem standard_role_item(MenuRole role);

struct Separator {};

struct MenuEntry;

struct Submenu {
  std::string label;
  std::vector<MenuEntry> entries;
  bool enabled = true;
};

struct MenuEntry : std::variant<CommandItem, RoleItem, Separator, Submenu> {
  using variant::variant;
};

struct MenuBar {
  std::vector<Submenu> submenus;
};

}  // namespace ondrel::shell
