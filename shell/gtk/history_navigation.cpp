#include "shell/gtk/history_navigation.h"

#include <string>

#include "shell/bridge/scripts/page_scripts.h"
#include "shell/gtk/gobject_ptr.h"

namespace ondrel::shell::gtk {
namespace {

// Out of the page's reach: it can cancel a key, not take the listener away.
constexpr char kWorld[] = "ondrel-history";

constexpr guint kBackButton = 8;
constexpr guint kForwardButton = 9;

bool is_history_button(const GdkEventButton* event) {
  return event->button == kBackButton || event->button == kForwardButton;
}

// The engine would hand these buttons to the page as its primary button
// (button 0, and a link under the pointer is followed), so the page cannot
// tell them apart to keep them: they never reach it, and navigate on release.
gboolean on_button_press(GtkWidget*, GdkEventButton* event, gpointer) {
  return is_history_button(event);
}

gboolean on_button_release(GtkWidget* widget, GdkEventButton* event, gpointer) {
  if (!is_history_button(event)) return FALSE;
  auto* view = WEBKIT_WEB_VIEW(widget);
  if (event->button == kBackButton)
    webkit_web_view_go_back(view);
  else
    webkit_web_view_go_forward(view);
  return TRUE;
}

}  // namespace

void navigate_history_by_keys_and_buttons(WebKitWebView* view) {
  const std::string source = bridge::history_keys_script();
  UserScriptPtr script(webkit_user_script_new_for_world(
      source.c_str(), WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
      WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, kWorld, nullptr, nullptr));
  webkit_user_content_manager_add_script(webkit_web_view_get_user_content_manager(view),
                                         script.get());
  g_signal_connect(view, "button-press-event", G_CALLBACK(on_button_press), nullptr);
  g_signal_connect(view, "button-release-event", G_CALLBACK(on_button_release), nullptr);
}

}  // namespace ondrel::shell::gtk
