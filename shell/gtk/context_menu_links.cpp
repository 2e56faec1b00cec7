/*
 * Replaces the context menu's four open-in-new-window items each time the menu opens.
 * on_context_menu finds them by stock action through item_for and reads the address under the
 * pointer with address_of. When browser_opens accepts that address, the item is replaced by a
 * browser_item, whose action carries a copy of the address and calls the stored OpenInBrowser when
 * chosen; otherwise the item is only removed.
 */
#include "shell/gtk/context_menu_links.h"

#include <memory>
#include <string_view>

#include "shell/common/dialog_texts.h"
#include "shell/gtk/gobject_ptr.h"

namespace ondrel::shell::gtk {
namespace {

using OpenInBrowser = std::function<void(const std::string&)>;

struct Item {
  WebKitContextMenuAction action;
  const char* label;
};
constexpr Item kItems[] = {
    {WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK_IN_NEW_WINDOW, common::texts::kOpenInBrowser.link},
    {WEBKIT_CONTEXT_MENU_ACTION_OPEN_IMAGE_IN_NEW_WINDOW, common::texts::kOpenInBrowser.image},
    {WEBKIT_CONTEXT_MENU_ACTION_OPEN_VIDEO_IN_NEW_WINDOW, common::texts::kOpenInBrowser.video},
    {WEBKIT_CONTEXT_MENU_ACTION_OPEN_AUDIO_IN_NEW_WINDOW, common::texts::kOpenInBrowser.audio},
};

const Item* item_for(WebKitContextMenuAction action) {
  for (const Item& item : kItems)
    if (item.action == action) return &item;
  return nullptr;
}

// Only reached for the four actions in kItems; video and audio both fall to the default and take
// the media address.
const char* address_of(WebKitContextMenuAction action, WebKitHitTestResult* hit) {
  switch (action) {
    case WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK_IN_NEW_WINDOW:
      return webkit_hit_test_result_get_link_uri(hit);
    case WEBKIT_CONTEXT_MENU_ACTION_OPEN_IMAGE_IN_NEW_WINDOW:
      return webkit_hit_test_result_get_image_uri(hit);
    default:
      return webkit_hit_test_result_get_media_uri(hit);
  }
}

// A null address (nothing of that kind under the pointer) or a string with no scheme is refused,
// as is any scheme other than http or https.
bool browser_opens(const char* address) {
  if (address == nullptr) return false;
  core::CharPtr scheme(g_uri_parse_scheme(address));
  if (!scheme) return false;
  std::string_view name(scheme.get());
  return name == "http" || name == "https";
}

void on_activate(GSimpleAction* action, GVariant*, gpointer data) {
  const char* address =
      static_cast<const char*>(g_object_get_data(G_OBJECT(action), "ondrel-address"));
  (*static_cast<OpenInBrowser*>(data))(address);
}

WebKitContextMenuItem* browser_item(const Item& item, const char* address, OpenInBrowser& open) {
  GObjectPtr<GSimpleAction> action(g_simple_action_new("open-in-browser", nullptr));
  // The address is copied onto the action and freed with it, so it outlives the hit test result
  // that lent it.
  g_object_set_data_full(G_OBJECT(action.get()), "ondrel-address", g_strdup(address), g_free);
  // The menu holds the action; the view, and with it `open`, outlives both.
  g_signal_connect(action.get(), "activate", G_CALLBACK(on_activate), &open);
  return webkit_context_menu_item_new_from_gaction(G_ACTION(action.get()), item.label, nullptr);
}

gboolean on_context_menu(WebKitWebView*, WebKitContextMenu* menu, GdkEvent*,
                         WebKitHitTestResult* hit, gpointer data) {
  auto& open = *static_cast<OpenInBrowser*>(data);
  GList* items = webkit_context_menu_get_items(menu);
  for (guint position = 0; position < g_list_length(items); ++position) {
    auto* old = WEBKIT_CONTEXT_MENU_ITEM(g_list_nth_data(items, position));
    const WebKitContextMenuAction action = webkit_context_menu_item_get_stock_action(old);
    const Item* item = item_for(action);
    if (item == nullptr) continue;
    const char* address = address_of(action, hit);
    WebKitContextMenuItem* replacement =
        browser_opens(address) ? browser_item(*item, address, open) : nullptr;
    // With no replacement, the next item moves into the slot, so position is stepped back to
    // examine that slot again. At 0 the unsigned value wraps, and the loop's increment brings it
    // back to 0.
    webkit_context_menu_remove(menu, old);
    if (replacement != nullptr)
      webkit_context_menu_insert(menu, replacement, static_cast<gint>(position));
    else
      --position;
    items = webkit_context_menu_get_items(menu);
  }
  return FALSE;
}

}  // namespace

void open_new_window_items_in_browser(WebKitWebView* view, OpenInBrowser open_in_browser) {
  connect_owning(view, "context-menu", G_CALLBACK(on_context_menu),
                 std::make_unique<OpenInBrowser>(std::move(open_in_browser)));
}

}  // namespace ondrel::shell::gtk
