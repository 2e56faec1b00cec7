/*
 * Mirrors the pages' notifications as GNotifications sent through the application. on_show builds
 * each one, keyed by the page notification's id, keeps a reference to it in shown_ and watches its
 * closed signal. Closing leads to withdraw. A click on the desktop fires the app action clicked_
 * with that id, which on_clicked maps back to the page's notification.
 */
#include "shell/gtk/desktop_notifications.h"

namespace ondrel::shell::gtk {
namespace {

constexpr char kClickedAction[] = "web-notification-clicked";

// Gives one desktop id per page notification id (for example, 7 gives web-notification-7), so
// sending the same id again replaces the desktop notification instead of adding another.
std::string desktop_id(guint64 id) { return "web-notification-" + std::to_string(id); }

}  // namespace

DesktopNotifications::DesktopNotifications(GApplication* app, std::string icon_name,
                                           std::function<void()> present)
    : app_(app),
      icon_name_(std::move(icon_name)),
      present_(std::move(present)),
      clicked_(g_simple_action_new(kClickedAction, G_VARIANT_TYPE_UINT64)) {
  g_signal_connect(clicked_.get(), "activate", G_CALLBACK(on_clicked), this);
  g_action_map_add_action(G_ACTION_MAP(app_), G_ACTION(clicked_.get()));
}

// Removes the action and every handler that carries this object, so neither a click nor a page
// closing a notification can reach it once it is destroyed.
DesktopNotifications::~DesktopNotifications() {
  g_action_map_remove_action(G_ACTION_MAP(app_), kClickedAction);
  g_signal_handlers_disconnect_by_data(clicked_.get(), this);
  for (auto& [id, notification] : shown_)
    g_signal_handlers_disconnect_by_data(notification.get(), this);
}

void DesktopNotifications::show_from(WebKitWebView* view) {
  g_signal_connect(view, "show-notification", G_CALLBACK(on_show), this);
}

gboolean DesktopNotifications::on_show(WebKitWebView*, WebKitNotification* notification,
                                       gpointer data) {
  auto& self = *static_cast<DesktopNotifications*>(data);
  const guint64 id = webkit_notification_get_id(notification);
  GObjectPtr<GNotification> shown(g_notification_new(webkit_notification_get_title(notification)));
  const char* body = webkit_notification_get_body(notification);
  if (body && *body) g_notification_set_body(shown.get(), body);
  GObjectPtr<GIcon> icon(g_themed_icon_new(self.icon_name_.c_str()));
  g_notification_set_icon(shown.get(), icon.get());
  g_notification_set_default_action_and_target_value(
      shown.get(), (std::string("app.") + kClickedAction).c_str(), g_variant_new_uint64(id));
  // A page reusing an id is only resent: the entry and its single closed handler stay as they were
  // first made.
  if (!self.shown_.count(id)) {
    self.shown_.emplace(
        id, GObjectPtr<WebKitNotification>(WEBKIT_NOTIFICATION(g_object_ref(notification))));
    g_signal_connect(notification, "closed", G_CALLBACK(on_closed), data);
  }
  g_application_send_notification(self.app_, desktop_id(id).c_str(), shown.get());
  // TRUE tells the engine the notification was handled, so it shows nothing of its own.
  return TRUE;
}

void DesktopNotifications::on_closed(WebKitNotification* notification, gpointer data) {
  static_cast<DesktopNotifications*>(data)->withdraw(webkit_notification_get_id(notification));
}

void DesktopNotifications::withdraw(guint64 id) {
  g_application_withdraw_notification(app_, desktop_id(id).c_str());
  auto found = shown_.find(id);
  if (found == shown_.end()) return;
  g_signal_handlers_disconnect_by_data(found->second.get(), this);
  shown_.erase(found);
}

void DesktopNotifications::on_clicked(GSimpleAction*, GVariant* id, gpointer data) {
  auto& self = *static_cast<DesktopNotifications*>(data);
  // The window is brought forward even when the id is no longer in shown_, as happens after the
  // page has closed it.
  if (self.present_) self.present_();
  auto found = self.shown_.find(g_variant_get_uint64(id));
  if (found == self.shown_.end()) return;
  // Held: the page's click handler may close it, which drops it from the map.
  GObjectPtr<WebKitNotification> clicked = found->second;
  webkit_notification_clicked(clicked.get());
}

}  // namespace ondrel::shell::gtk
