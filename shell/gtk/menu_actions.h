#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "shell/gtk/gobject_ptr.h"

namespace ondrel::shell::gtk {

// Every menu action of the application in one table. Each menu shown (the
// bar, a page's bar, a popup, a tray icon's menu) holds its actions as a
// group; replacing or removing a group takes its actions, handlers and
// accelerators away here and nowhere else. Main thread only.
class MenuActions {
 public:
  using Handler = std::function<void(GSimpleAction* action)>;
  struct Action {
    std::string name;  // without "app."
    Handler handler;
    bool enabled = true;
    std::optional<bool> state;  // set: a stateful (check) action
    std::vector<std::string> accels;
  };

  explicit MenuActions(GtkApplication* app) : app_(app) {}
  ~MenuActions();
  MenuActions(const MenuActions&) = delete;
  MenuActions& operator=(const MenuActions&) = delete;

  GtkApplication* application() const { return app_; }

  // Gives `group` exactly `actions`. A name another group holds too is
  // shared: it stays until no group holds it.
  void replace(const std::string& group, std::vector<Action> actions);
  // Sets the group's accelerators again; installing a menu bar resets them.
  void apply_accels(const std::string& group);
  void remove(const std::string& group);

 private:
  struct Entry {
    GObjectPtr<GSimpleAction> action;
    std::unique_ptr<Handler> handler;  // the signal's data
    gulong signal = 0;
    std::vector<std::string> accels;
    std::set<std::string> groups;
  };
  void add(const std::string& group, Action action);
  void release(const std::string& name, Entry& entry);

  GtkApplication* app_;
  std::map<std::string, Entry> entries_;
};

}  // namespace ondrel::shell::gtk
