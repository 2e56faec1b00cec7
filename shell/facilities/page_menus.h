#pragma once

// Menus the page builds for itself (menu:*): a tree of nodes held as
// resources. The platform shows them through a MenuPresenter.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/status.h"
#include "shell/api/menu_model.h"
#include "shell/facilities/dispatcher.h"

namespace ondrel::shell::facilities {

enum class MenuKind { kMenu, kSubmenu, kItem, kCheck, kIcon, kPredefined };

struct MenuNode : Resource {
  MenuKind kind = MenuKind::kItem;
  std::uint32_t rid = 0;
  std::string id;     // reported to the page when the item is chosen
  std::string owner;  // label of the window whose page made it
  std::string text;
  bool enabled = true;
  bool checked = false;                          // kCheck
  std::optional<std::string> accelerator;        // notation such as "CmdOrCtrl+Shift+S"
  std::shared_ptr<Resource> icon;                // kIcon: an image resource, or null
  std::optional<MenuRole> role;                  // kPredefined: none is a separator
  std::vector<std::shared_ptr<MenuNode>> items;  // kMenu, kSubmenu
};

std::string_view kind_name(MenuKind kind);
std::optional<MenuKind> parse_kind(std::string_view name);

// True when `node` is `ancestor` or lies somewhere below it.
bool contains_node(const MenuNode& ancestor, const MenuNode& node);

// The container's items in the menu model: command items report the node's
// rid (as text) and role items act on their owner's window.
std::vector<MenuEntry> menu_entries(const MenuNode& container);

// Shows page menus on the platform. Main thread only.
class MenuPresenter {
 public:
  virtual ~MenuPresenter() = default;
  // Makes `root` the application's menu bar (shown in every window).
  virtual Status install(std::shared_ptr<MenuNode> root) = 0;
  // Shows `root` as a context menu over window `label`, at the pointer.
  virtual Status popup(std::shared_ptr<MenuNode> root, const std::string& label) = 0;
  // Something in the tree changed: the installed bar is built anew.
  virtual void changed() = 0;
};

// The page event sent to the owner's page when one of its items is chosen:
// "ondrel:menu-item" with the item's id as detail. A check item flips first.
void activate_menu_node(App& app, MenuNode& node);

void add_menu_operations(FacilityDispatcher& d, std::shared_ptr<MenuPresenter> presenter);

}  // namespace ondrel::shell::facilities
