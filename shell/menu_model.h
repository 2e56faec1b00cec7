#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace ondrel::shell {

// An item carrying an identifier of the application's own; activating it
// reports the identifier to the application-wide menu listener.
struct CommandItem {
  std::string id;
  std::string label;
  std::optional<std::string> shortcut;  // notation such as "CmdOrCtrl+Shift+S"
  bool enabled = true;
};

enum class SystemRole {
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
  kAbout,
};

struct AboutMetadata {
  std::string name;
  std::string version;
};

// An item whose action the menu facility performs by itself.
struct SystemItem {
  SystemRole role;
  std::optional<std::string> label;  // none: the facility's standard label
  std::optional<AboutMetadata> about;
};

struct Separator {};

using MenuEntry = std::variant<CommandItem, SystemItem, Separator>;

struct Submenu {
  std::string label;
  std::vector<MenuEntry> entries;
  bool enabled = true;
};

struct MenuBar {
  std::vector<Submenu> submenus;
};

}  // namespace ondrel::shell
