#pragma once

#include <gio/gio.h>
#include <webkit2/webkit2.h>

#include <functional>
#include <map>
#include <string>

#include "shell/gtk/gobject_ptr.h"

namespace ondrel::shell::gtk {

// Shows the pages' notifications on the desktop as the application's own
// (GNotification: the app's name and icon). Clicking one brings the window
// forward and fires the notification's click event in the page; one the page
// closes, or replaces, is withdrawn from the desktop.
class DesktopNotifications {
 public:
  // `icon_name` is the app's icon in the desktop's theme; `present` brings
  // the app's window forward.
  DesktopNotifications(GApplication* app, std::string icon_name, std::function<void()> present);
  ~DesktopNotifications();
  DesktopNotifications(const DesktopNotifications&) = delete;
  DesktopNotifications& operator=(const DesktopNotifications&) = delete;

  // Takes over `view`'s notifications (which the permission rules let through).
  void show_from(WebKitWebView* view);

 private:
  static gboolean on_show(WebKitWebView*, WebKitNotification* notification, gpointer self);
  static void on_closed(WebKitNotification* notification, gpointer self);
  static void on_clicked(GSimpleAction*, GVariant* id, gpointer self);
  void withdraw(guint64 id);

  GApplication* app_;
  std::string icon_name_;
  std::function<void()> present_;
  GObjectPtr<GSimpleAction> clicked_;
  std::map<guint64, GObjectPtr<WebKitNotification>> shown_;
};

}  // namespace ondrel::shell::gtk
