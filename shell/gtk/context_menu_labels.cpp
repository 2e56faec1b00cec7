#include "shell/gtk/context_menu_labels.h"

#include <array>
#include <optional>
#include <string>
#include <utility>

#include "shell/api/menu_model.h"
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

// The engine's other items. 새로고침 is the menu bar's word too. The media
// check items (controls, loop, mute) keep the engine's label: a new item
// would lose the check mark.
constexpr std::array<std::pair<WebKitContextMenuAction, const char*>, 33> kLabels = {{
    {WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK, "링크 열기"},
    {WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK_IN_NEW_WINDOW, "새 창에서 링크 열기"},
    {WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_LINK_TO_DISK, "링크된 파일 저장"},
    {WEBKIT_CONTEXT_MENU_ACTION_COPY_LINK_TO_CLIPBOARD, "링크 주소 복사"},
    {WEBKIT_CONTEXT_MENU_ACTION_OPEN_IMAGE_IN_NEW_WINDOW, "새 창에서 이미지 열기"},
    {WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_IMAGE_TO_DISK, "이미지 저장"},
    {WEBKIT_CONTEXT_MENU_ACTION_COPY_IMAGE_TO_CLIPBOARD, "이미지 복사"},
    {WEBKIT_CONTEXT_MENU_ACTION_COPY_IMAGE_URL_TO_CLIPBOARD, "이미지 주소 복사"},
    {WEBKIT_CONTEXT_MENU_ACTION_OPEN_FRAME_IN_NEW_WINDOW, "새 창에서 프레임 열기"},
    {WEBKIT_CONTEXT_MENU_ACTION_GO_BACK, "뒤로"},
    {WEBKIT_CONTEXT_MENU_ACTION_GO_FORWARD, "앞으로"},
    {WEBKIT_CONTEXT_MENU_ACTION_STOP, "중지"},
    {WEBKIT_CONTEXT_MENU_ACTION_RELOAD, "새로고침"},
    {WEBKIT_CONTEXT_MENU_ACTION_PASTE_AS_PLAIN_TEXT, "서식 없이 붙여넣기"},
    {WEBKIT_CONTEXT_MENU_ACTION_DELETE, "삭제"},
    {WEBKIT_CONTEXT_MENU_ACTION_INPUT_METHODS, "입력기"},
    {WEBKIT_CONTEXT_MENU_ACTION_UNICODE, "유니코드 제어 문자 넣기"},
    {WEBKIT_CONTEXT_MENU_ACTION_INSERT_EMOJI, "이모지 넣기"},
    {WEBKIT_CONTEXT_MENU_ACTION_NO_GUESSES_FOUND, "추천 단어 없음"},
    {WEBKIT_CONTEXT_MENU_ACTION_IGNORE_SPELLING, "맞춤법 무시"},
    {WEBKIT_CONTEXT_MENU_ACTION_LEARN_SPELLING, "사전에 추가"},
    {WEBKIT_CONTEXT_MENU_ACTION_IGNORE_GRAMMAR, "문법 무시"},
    {WEBKIT_CONTEXT_MENU_ACTION_FONT_MENU, "글꼴"},
    {WEBKIT_CONTEXT_MENU_ACTION_INSPECT_ELEMENT, "요소 검사"},
    {WEBKIT_CONTEXT_MENU_ACTION_OPEN_VIDEO_IN_NEW_WINDOW, "새 창에서 동영상 열기"},
    {WEBKIT_CONTEXT_MENU_ACTION_OPEN_AUDIO_IN_NEW_WINDOW, "새 창에서 오디오 열기"},
    {WEBKIT_CONTEXT_MENU_ACTION_COPY_VIDEO_LINK_TO_CLIPBOARD, "동영상 주소 복사"},
    {WEBKIT_CONTEXT_MENU_ACTION_COPY_AUDIO_LINK_TO_CLIPBOARD, "오디오 주소 복사"},
    {WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_VIDEO_TO_DISK, "동영상 저장"},
    {WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_AUDIO_TO_DISK, "오디오 저장"},
    {WEBKIT_CONTEXT_MENU_ACTION_ENTER_VIDEO_FULLSCREEN, "전체 화면"},
    {WEBKIT_CONTEXT_MENU_ACTION_MEDIA_PLAY, "재생"},
    {WEBKIT_CONTEXT_MENU_ACTION_MEDIA_PAUSE, "일시 정지"},
}};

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
  if (WebKitContextMenu* submenu = webkit_context_menu_item_get_submenu(old)) {
    GObjectPtr<WebKitContextMenu> kept(WEBKIT_CONTEXT_MENU(g_object_ref(submenu)));
    webkit_context_menu_item_set_submenu(old, nullptr);  // a submenu has one parent item
    item = webkit_context_menu_item_new_with_submenu(label, kept.get());
  } else {
    item = webkit_context_menu_item_new_from_stock_action_with_label(action, label);
  }
  GAction* before = webkit_context_menu_item_get_gaction(old);
  GAction* after = webkit_context_menu_item_get_gaction(item);
  if (before != nullptr && after != nullptr && G_IS_SIMPLE_ACTION(after))
    g_simple_action_set_enabled(G_SIMPLE_ACTION(after), g_action_get_enabled(before));
  return item;
}

void relabel(WebKitContextMenu* menu) {
  GList* items = webkit_context_menu_get_items(menu);  // the menu's own list
  for (guint position = 0; position < g_list_length(items); ++position) {
    auto* item = WEBKIT_CONTEXT_MENU_ITEM(g_list_nth_data(items, position));
    if (WebKitContextMenu* submenu = webkit_context_menu_item_get_submenu(item)) relabel(submenu);
    WebKitContextMenuAction action = webkit_context_menu_item_get_stock_action(item);
    const auto label = korean_label(action);
    if (!label) continue;
    WebKitContextMenuItem* replacement = relabelled(item, action, label->c_str());
    webkit_context_menu_remove(menu, item);
    webkit_context_menu_insert(menu, replacement, static_cast<gint>(position));
    items = webkit_context_menu_get_items(menu);
  }
}

gboolean on_context_menu(WebKitWebView*, WebKitContextMenu* menu, GdkEvent*, WebKitHitTestResult*,
                         gpointer) {
  relabel(menu);
  return FALSE;  // show it
}

}  // namespace

void label_context_menu_in_korean(WebKitWebView* view) {
  g_signal_connect(view, "context-menu", G_CALLBACK(on_context_menu), nullptr);
}

}  // namespace ondrel::shell::gtk
