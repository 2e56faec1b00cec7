#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <memory>
#include <string>
#include <vector>

#include "shell/api/builder.h"
#include "shell/facilities/dispatcher.h"
#include "shell/facilities/window_registry.h"
#include "shell/gtk/desktop_notifications.h"
#include "shell/gtk/downloads_gtk.h"
#include "shell/gtk/gobject_ptr.h"
#include "shell/gtk/korean_fonts.h"
#include "shell/gtk/menu_actions.h"
#include "shell/gtk/open_call_watch.h"
#include "shell/gtk/site_permissions.h"
#include "shell/gtk/thread_pool_tasks.h"
#include "shell/gtk/web_process_sandbox.h"
#include "shell/gtk/web_window.h"

namespace ondrel::shell::gtk {

// The GTK back end: one GtkApplication (unique per identifier), its web-view
// windows by label, and the services commands reach through App.
class GtkShell final : public App, public Application {
 public:
  GtkShell(Builder builder, Config config, int argc, char** argv);
  ~GtkShell() override;

  int run(RunCallback callback) override;

  std::shared_ptr<Window> window(std::string_view label) override;
  Result<std::shared_ptr<Window>> create_window(const WindowSpec& spec) override;
  Status set_menu_bar(const MenuBar& bar) override;
  void add_menu_listener(MenuListener listener) override;
  StateRegistry& state() override { return builder_.state; }
  Dialogs& dialogs() override { return *dialogs_; }
  Opener& opener() override { return *opener_; }
  TaskRuntime& tasks() override { return tasks_; }
  void quit() override;

 private:
  static void on_activate(GApplication* app, gpointer self);
  static void on_open(GApplication* app, GFile** files, gint count, gchar* hint, gpointer self);
  static void on_shutdown(GApplication* app, gpointer self);
  void emit(const AppEvent& event);
  void handle_call(CommandCall call);
  void present_windows();
  // The menu's quit: closes every window the way the user would, so that a
  // page holding unsaved work is asked first.
  void close_windows_then_quit();

  Builder builder_;
  Config config_;
  std::string program_;
  GObjectPtr<GtkApplication> app_;
  GObjectPtr<WebKitWebContext> context_;
  MenuActions menu_actions_;  // before the facilities, whose menus use it
  facilities::WindowRegistry<WebWindow> windows_;
  std::vector<MenuListener> menu_listeners_;
  std::unique_ptr<Dialogs> dialogs_;
  std::unique_ptr<Opener> opener_;
  ThreadPoolTasks tasks_;
  SandboxCheck sandbox_check_;
  KoreanFaceLookup korean_faces_;
  common::RunningDownloads downloads_;
  std::unique_ptr<facilities::FacilityDispatcher> facilities_;
  std::unique_ptr<OpenCallWatch> open_calls_;  // from run() on
  std::shared_ptr<SitePermissions> site_permissions_;
  std::unique_ptr<DesktopNotifications> notifications_;
  RunCallback callback_;
  bool set_up_ = false;
  bool spell_checking_scheduled_ = false;
  bool quitting_ = false;
};

}  // namespace ondrel::shell::gtk
