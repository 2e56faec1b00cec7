#include "shell/gtk/page_editing.h"

#include <memory>
#include <string>

#include "core/glib_ptr.h"
#include "shell/common/accelerator.h"
#include "shell/gtk/gobject_ptr.h"
#include "shell/gtk/key_order.h"

namespace ondrel::shell::gtk {
namespace {

struct Shortcut {
  guint keyval;
  GdkModifierType modifiers;
};

// The key press of the role's shortcut in the role table, as a keyboard
// reports it: with Shift, the shifted symbol (Ctrl+Shift+Z arrives as Z).
Shortcut shortcut_of(MenuRole role) {
  auto accelerator = common::parse_accelerator(role_info(role).shortcut);
  if (!accelerator.ok()) return {GDK_KEY_VoidSymbol, GdkModifierType(0)};
  const common::Accelerator& a = accelerator.value();
  guint keyval = gdk_unicode_to_keyval(static_cast<guint32>(a.key));
  if (a.shift) keyval = gdk_keyval_to_upper(keyval);
  int modifiers = 0;
  if (a.primary) modifiers |= GDK_CONTROL_MASK;
  if (a.shift) modifiers |= GDK_SHIFT_MASK;
  if (a.alt) modifiers |= GDK_MOD1_MASK;
  return {keyval, GdkModifierType(modifiers)};
}

// The engine keeps one undo history for the whole page, and its Undo acts on
// it wherever the focus is; a user's Undo belongs to the field being edited.
// Paste is possible exactly when the selection lies in editable content.
bool editable_has_focus(WebKitWebView* view) {
  WebKitEditorState* state = webkit_web_view_get_editor_state(view);
  return state != nullptr && webkit_editor_state_is_paste_available(state);
}

void run_engine_command(WebKitWebView* view, MenuRole role) {
  bool history = role == MenuRole::kUndo || role == MenuRole::kRedo;
  if (history && !editable_has_focus(view)) return;
  const std::string command(role_info(role).editing_command);
  webkit_web_view_execute_editing_command(view, command.c_str());
}

EventPtr key_event(GdkEventType type, GdkWindow* window, Shortcut shortcut) {
  EventPtr event(gdk_event_new(type));
  GdkEventKey& key = event->key;
  key.window = GDK_WINDOW(g_object_ref(window));
  key.send_event = FALSE;
  key.time = gtk_get_current_event_time();
  key.state = shortcut.modifiers;
  key.keyval = shortcut.keyval;
  key.string = g_strdup("");
  // The page's KeyboardEvent.code comes from the hardware key.
  GdkDisplay* display = gdk_window_get_display(window);
  GdkKeymapKey* entries = nullptr;
  gint count = 0;
  const bool found = gdk_keymap_get_entries_for_keyval(
      gdk_keymap_get_for_display(display), gdk_keyval_to_lower(shortcut.keyval), &entries, &count);
  core::GFreePtr<GdkKeymapKey[]> keys(entries);
  if (found && count > 0) {
    key.hardware_keycode = static_cast<guint16>(keys[0].keycode);
    key.group = static_cast<guint8>(keys[0].group);
  }
  GdkSeat* seat = gdk_display_get_default_seat(display);
  if (GdkDevice* keyboard = seat ? gdk_seat_get_keyboard(seat) : nullptr)
    gdk_event_set_device(event.get(), keyboard);
  return event;
}

// Hands the shortcut to the web view as the keyboard would. WebKit sends a
// key the page did not consume back through the window's key handler.
void deliver_shortcut(WebKitWebView* view, Shortcut shortcut) {
  GtkWidget* widget = GTK_WIDGET(view);
  GtkWidget* toplevel = gtk_widget_get_toplevel(widget);
  GdkWindow* window = gtk_widget_get_window(toplevel);
  if (!GTK_IS_WINDOW(toplevel) || window == nullptr) return;
  // The second pass goes to the window's focus: it must be this view, or
  // the view would keep waiting to pass on a key that never comes back.
  if (gtk_window_get_focus(GTK_WINDOW(toplevel)) != widget) gtk_widget_grab_focus(widget);
  for (GdkEventType type : {GDK_KEY_PRESS, GDK_KEY_RELEASE}) {
    EventPtr event = key_event(type, window, shortcut);
    gtk_widget_event(widget, event.get());
  }
}

}  // namespace

void perform_editing_role(WebKitWebView* view, MenuRole role) {
  if (view == nullptr || !is_editing_role(role)) return;
  if (page_declined_current_key(GTK_WIDGET(view))) return run_engine_command(view, role);
  deliver_shortcut(view, shortcut_of(role));
}

}  // namespace ondrel::shell::gtk
