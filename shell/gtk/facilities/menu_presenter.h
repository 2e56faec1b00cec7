#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "shell/facilities/page_menus.h"
#include "shell/gtk/facilities/gtk_facilities.h"
#include "shell/gtk/menu_gtk.h"

namespace ondrel::shell::gtk {

// Shows page menus through the one menu builder; their items are actions
// named "page-<rid>" in the application's menu actions.
class GtkMenuPresenter : public facilities::MenuPresenter {
 public:
  GtkMenuPresenter(MenuActions& actions, App& shell, WindowLookup windows);
  ~GtkMenuPresenter() override;

  Status install(std::shared_ptr<facilities::MenuNode> root) override;
  Status popup(std::shared_ptr<facilities::MenuNode> root, const std::string& label) override;
  void changed() override;

  // A GtkMenu of `root` for use outside the windows (a tray icon's menu);
  // its actions are the group `group`, replaced on each call.
  GtkWidget* build_gtk_menu(const facilities::MenuNode& root, const std::string& group);
  void remove_group(const std::string& group) { actions_.remove(group); }
  // Runs after every change of a page menu (tray menus are built anew).
  void add_change_listener(std::function<void()> listener);

 private:
  Result<BuiltMenu> build(const facilities::MenuNode& root);
  // Items are found by rid when chosen.
  void track(const facilities::MenuNode& root);
  void remember(const facilities::MenuNode& container);
  void activate(const std::string& rid, GSimpleAction* action);

  MenuActions& actions_;
  App& shell_;
  WindowLookup windows_;
  std::shared_ptr<const MenuTargets> targets_;
  std::shared_ptr<facilities::MenuNode> installed_;                   // the bar keeps its items
  std::map<std::string, std::weak_ptr<facilities::MenuNode>> shown_;  // by rid, of every menu built
  std::vector<std::function<void()>> change_listeners_;
};

}  // namespace ondrel::shell::gtk
