#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "shell/facilities/page_menus.h"
#include "shell/gtk/facilities/gtk_facilities.h"

namespace ondrel::shell::gtk {

// Shows page menus with GMenu models whose items are application actions
// named "page-<rid>".
class GtkMenuPresenter : public MenuPresenter {
 public:
  GtkMenuPresenter(GtkApplication* app, App& shell, WindowLookup windows);
  ~GtkMenuPresenter() override;

  Status install(std::shared_ptr<MenuNode> root) override;
  Status popup(std::shared_ptr<MenuNode> root, const std::string& label) override;
  void changed() override;

  // A GtkMenu of `root` for use outside the windows (a tray icon's menu);
  // `actions` holds the names of its actions, replaced on each call.
  GtkWidget* build_gtk_menu(const MenuNode& root, std::vector<std::string>& actions);
  void remove_actions(std::vector<std::string>& names);
  // Runs after every change of a page menu (tray menus are built anew).
  void add_change_listener(std::function<void()> listener);

  void activate(MenuNode& node, GSimpleAction* action);

 private:
  void rebuild();
  GMenu* build(const MenuNode& container, std::vector<std::string>& actions);
  void append_item(GMenu* section, const std::shared_ptr<MenuNode>& node,
                   std::vector<std::string>& actions);
  void perform(const MenuNode& node);

  GtkApplication* app_;
  App& shell_;
  WindowLookup windows_;
  std::shared_ptr<MenuNode> installed_;  // the bar keeps its items
  std::vector<std::string> installed_actions_, popup_actions_;
  std::vector<std::function<void()>> change_listeners_;
};

}  // namespace ondrel::shell::gtk
