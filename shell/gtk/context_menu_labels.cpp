/*
 * Relabels the engine's context menu each time it opens, before it is shown. on_context_menu runs
 * on the view's context-menu signal and hands the menu to relabel, which walks every item, going
 * depth first into submenus. For each item it looks up a label for the stock action in two tables:
 * the menu roles first, whose words come from role_info, then the app's text table. An item with a
 * label is swapped for a new one, built by relabelled, at the same position, with its enabled
 * state and its submenu carried over; items with no entry are left as they are.
 */
#include "shell/gtk/context_menu_labels.h"

#include <array>
#include <optional>
#include <string>
#include <utility>

#include "shell/api/menu_model.h"
#include "shell/common/dialog_texts.h"
#include "shell/gtk/gobject_ptr.h"

namespace ondrel::shell::gtk {
namespace {

// The engine's items that are menu roles: they are labelled as the role
// table labels the role, the same words as the menu bar's.
constexpr std::array<std::pair<WebKitContextMenuAction, MenuRole>, 4> kRoleActions = {{
    {WEBKIT_CONTEXT_MENU_ACTION_COPY, MenuRole::kCopy},
    {WEBKIT_CONTEXT_MENU_ACTION_CUT, MenuRole::kCut},
    {WEBKIT_CONTEXT_MENU_ACTION_PASTE, MenuRole::kPaste},
    {WEBKIT_CONTEXT_MENU_ACTION_SELECT_ALL, MenuRole::kSelectAll},
}};

// The engine's other items, in the words of the app's table.
constexpr std::array<std::pair<WebKitContextMenuAction, const char*>, 33> kLabels = {{
    {WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK, common::texts::kContextMenu.open_link},
    {WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK_IN_NEW_WINDOW,
     common::texts::kContextMenu.open_link_in_new_window},
    {WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_LINK_TO_DISK,
     common::texts::kContextMenu.download_link_to_disk},
    {WEBKIT_CONTEXT_MENU_ACTION_COPY_LINK_TO_CLIPBOARD,
     common::texts::kContextMenu.copy_link_to_clipboard},
    {WEBKIT_CONTEXT_MENU_ACTION_OPEN_IMAGE_IN_NEW_WINDOW,
     common::texts::kContextMenu.open_image_in_new_window},
    {WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_IMAGE_TO_DISK,
     common::texts::kContextMenu.download_image_to_disk},
    {WEBKIT_CONTEXT_MENU_ACTION_COPY_IMAGE_TO_CLIPBOARD,
     common::texts::kContextMenu.copy_image_to_clipboard},
    {WEBKIT_CONTEXT_MENU_ACTION_COPY_IMAGE_URL_TO_CLIPBOARD,
     common::texts::kContextMenu.copy_image_url_to_clipboard},
    {WEBKIT_CONTEXT_MENU_ACTION_OPEN_FRAME_IN_NEW_WINDOW,
     common::texts::kContextMenu.open_frame_in_new_window},
    {WEBKIT_CONTEXT_MENU_ACTION_GO_BACK, common::texts::kContextMenu.go_back},
    {WEBKIT_CONTEXT_MENU_ACTION_GO_FORWARD, common::texts::kContextMenu.go_forward},
    {WEBKIT_CONTEXT_MENU_ACTION_STOP, common::texts::kContextMenu.stop},
    {WEBKIT_CONTEXT_MENU_ACTION_RELOAD, common::texts::kContextMenu.reload},
    {WEBKIT_CONTEXT_MENU_ACTION_PASTE_AS_PLAIN_TEXT,
     common::texts::kContextMenu.paste_as_plain_text},
    {WEBKIT_CONTEXT_MENU_ACTION_DELETE, common::texts::kContextMenu.delete_selection},
    {WEBKIT_CONTEXT_MENU_ACTION_INPUT_METHODS, common::texts::kContextMenu.input_methods},
    {WEBKIT_CONTEXT_MENU_ACTION_UNICODE, common::texts::kContextMenu.unicode},
    {WEBKIT_CONTEXT_MENU_ACTION_INSERT_EMOJI, common::texts::kContextMenu.insert_emoji},
    {WEBKIT_CONTEXT_MENU_ACTION_NO_GUESSES_FOUND, common::texts::kContextMenu.no_guesses_found},
    {WEBKIT_CONTEXT_MENU_ACTION_IGNORE_SPELLING, common::texts::kContextMenu.ignore_spelling},
    {WEBKIT_CONTEXT_MENU_ACTION_LEARN_SPELLING, common::texts::kContextMenu.learn_spelling},
    {WEBKIT_CONTEXT_MENU_ACTION_IGNORE_GRAMMAR, common::texts::kContextMenu.ignore_grammar},
    {WEBKIT_CONTEXT_MENU_ACTION_FONT_MENU, common::texts::kContextMenu.font_menu},
    {WEBKIT_CONTEXT_MENU_ACTION_INSPECT_ELEMENT, common::texts::kContextMenu.inspect_element},
    {WEBKIT_CONTEXT_MENU_ACTION_OPEN_VIDEO_IN_NEW_WINDOW,
     common::texts::kContextMenu.open_video_in_new_window},
    {WEBKIT_CONTEXT_MENU_ACTION_OPEN_AUDIO_IN_NEW_WINDOW,
     common::texts::kContextMenu.open_audio_in_new_window},
    {WEBKIT_CONTEXT_MENU_ACTION_COPY_VIDEO_LINK_TO_CLIPBOARD,
     common::texts::kContextMenu.copy_video_link_to_clipboard},
    {WEBKIT_CONTEXT_MENU_ACTION_COPY_AUDIO_LINK_TO_CLIPBOARD,
     common::texts::kContextMenu.copy_audio_link_to_clipboard},
    {WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_VIDEO_TO_DISK,
     common::texts::kContextMenu.download_video_to_disk},
    {WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_AUDIO_TO_DISK,
     common::texts::kContextMenu.download_audio_to_disk},
    {WEBKIT_CONTEXT_MENU_ACTION_ENTER_VIDEO_FULLSCREEN,
     common::texts::kContextMenu.enter_video_fullscreen},
    {WEBKIT_CONTEXT_MENU_ACTION_MEDIA_PLAY, common::texts::kContextMenu.media_play},
    {WEBKIT_CONTEXT_MENU_ACTION_MEDIA_PAUSE, common::texts::kContextMenu.media_pause},
}};

// Finds the label for a stock action, checking the role table first; an action in neither table
// gives nullopt, so its item keeps its text. For example, WEBKIT_CONTEXT_MENU_ACTION_COPY yields
// role_info(MenuRole::kCopy).label, while a spelling guess, which has no entry, yields nothing.
std::optional<std::string> korean_label(WebKitContextMenuAction action) {
  for (const auto& [known, role] : kRoleActions)
    if (known == action) return std::string(role_info(role).label);
  for (const auto& [known, label] : kLabels)
    if (known == action) return std::string(label);
  return std::nullopt;
}

// The engine's item under a new label: a stock action's label cannot be
// changed in place. Whether the engine greyed it out is carried over, and so
// is its submenu.
WebKitContextMenuItem* relabelled(WebKitContextMenuItem* old, WebKitContextMenuAction action,
                                  const char* label) {
  WebKitContextMenuItem* item;
  // An item with a submenu is rebuilt as a submenu item rather than from its stock action. The
  // extra reference keeps the submenu alive while it is detached from the old item and attached to
  // the new one.
  if (WebKitContextMenu* submenu = webkit_context_menu_item_get_submenu(old)) {
    GObjectPtr<WebKitContextMenu> kept(WEBKIT_CONTEXT_MENU(g_object_ref(submenu)));
    webkit_context_menu_item_set_submenu(old, nullptr);  // a submenu has one parent item
    item = webkit_context_menu_item_new_with_submenu(label, kept.get());
  } else {
    item = webkit_context_menu_item_new_from_stock_action_with_label(action, label);
  }
  // The new item starts with its own action state. The enabled state is copied from the old item's
  // action only when both items have an action and the new one is a GSimpleAction, the only kind
  // whose state is set here.
  GAction* before = webkit_context_menu_item_get_gaction(old);
  GAction* after = webkit_context_menu_item_get_gaction(item);
  if (before != nullptr && after != nullptr && G_IS_SIMPLE_ACTION(after))
    g_simple_action_set_enabled(G_SIMPLE_ACTION(after), g_action_get_enabled(before));
  return item;
}

void relabel(WebKitContextMenu* menu) {
  // The list belongs to the menu and changes with every remove and insert, so it is fetched again
  // after each swap, and its length is read on every pass.
  GList* items = webkit_context_menu_get_items(menu);  // the menu's own list
  for (guint position = 0; position < g_list_length(items); ++position) {
    auto* item = WEBKIT_CONTEXT_MENU_ITEM(g_list_nth_data(items, position));
    // The submenu is relabelled before its parent item is replaced, so relabelled moves an already
    // relabelled submenu into the new item.
    if (WebKitContextMenu* submenu = webkit_context_menu_item_get_submenu(item)) relabel(submenu);
    WebKitContextMenuAction action = webkit_context_menu_item_get_stock_action(item);
    const auto label = korean_label(action);
    if (!label) continue;
    // Removing and then inserting at the same position keeps the item count and order unchanged,
    // so the loop simply moves on to the next position.
    WebKitContextMenuItem* replacement = relabelled(item, action, label->c_str());
    webkit_context_menu_remove(menu, item);
    webkit_context_menu_insert(menu, replacement, static_cast<gint>(position));
    items = webkit_context_menu_get_items(menu);
  }
}

// Runs on every context-menu signal, before the menu appears. It keeps no state, so it is
// connected with no data.
gboolean on_context_menu(WebKitWebView*, WebKitContextMenu* menu, GdkEvent*, WebKitHitTestResult*,
                         gpointer) {
  relabel(menu);
  return FALSE;  // show it
}

}  // namespace

// Connects once per view; after that, each menu is relabelled at the moment it opens, whatever
// items the engine put in it for the spot clicked.
void label_context_menu_in_korean(WebKitWebView* view) {
  g_signal_connect(view, "context-menu", G_CALLBACK(on_context_menu), nullptr);
}

}  // namespace ondrel::shell::gtk
