#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/status.h"
#include "shell/api/menu_model.h"
#include "shell/gtk/gobject_ptr.h"
#include "shell/gtk/menu_actions.h"

namespace ondrel::shell::gtk {

// Where the items of a built menu act.
struct MenuTargets {
  // Command items and role items with an id become "<prefix>-<id>" actions
  // (the id escaped); shared role items "role-<role>".
  std::string prefix;
  // Told the item's id when a command item is chosen.
  std::function<void(const std::string& id, GSimpleAction* action)> command;
  // The open window labelled so, for role items that name one; else null.
  std::function<GtkWindow*(const std::string& label)> window;
  std::function<void()> quit;
};

// A menu as GTK objects and the actions its items name, not yet given to
// the application.
struct BuiltMenu {
  GObjectPtr<GMenu> model;
  std::vector<MenuActions::Action> actions;
};

// Builds `entries` as one GMenu; separators split it into sections. Fails
// on a shortcut notation that does not parse.
Result<BuiltMenu> build_menu(GtkApplication* app, const std::vector<MenuEntry>& entries,
                             std::shared_ptr<const MenuTargets> targets);
// A menu bar: submenus and items directly in one GMenu.
Result<BuiltMenu> build_menu_bar(GtkApplication* app, const std::vector<MenuEntry>& entries,
                                 std::shared_ptr<const MenuTargets> targets);
Result<BuiltMenu> build_menu_bar(GtkApplication* app, const MenuBar& bar,
                                 std::shared_ptr<const MenuTargets> targets);

// Makes `menu` the application's menu bar in every window, existing ones
// included, with its actions as the registry's group `group`.
void install_menu_bar(MenuActions& actions, const std::string& group, BuiltMenu menu);

}  // namespace ondrel::shell::gtk
