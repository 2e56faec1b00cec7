#include "shell/gtk/app_notice.h"

#include <memory>

#include "core/diagnostic.h"
#include "shell/gtk/gobject_ptr.h"

namespace ondrel::shell::gtk {
namespace {

constexpr char kNoticeKey[] = "ondrel-app-notice";
constexpr char kNoticePage[] = "/notice.html";

// What a view shows (NoticeState) is kept on the view from its first notice
// or ended process.
void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
  if (event != WEBKIT_LOAD_COMMITTED) return;
  static_cast<common::NoticeState*>(data)->document_committed();
}

common::NoticeState* find_state(WebKitWebView* view) {
  return static_cast<common::NoticeState*>(g_object_get_data(G_OBJECT(view), kNoticeKey));
}

common::NoticeState& state_of(WebKitWebView* view) {
  if (auto* state = find_state(view)) return *state;
  auto* state = set_owned_data(view, kNoticeKey, std::make_unique<common::NoticeState>());
  // The view owns the state, so it outlives this handler.
  g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), state);
  return *state;
}

}  // namespace

void show_app_notice(WebKitWebView* view, const common::PackedAssets& assets,
                     common::NoticeKind kind, const std::string& address) {
  auto page_template = common::unpack_asset(assets, kNoticePage);
  if (!page_template) {
    core::write_diagnostic("the notice page is missing from the packed assets");
    return;
  }
  const std::string page = common::render_notice_page(*page_template, kind, address);
  state_of(view).notice_asked();
  // No base address: the notice's origin is opaque, so it matches no origin
  // the bridge admits and cannot load anything from the failed site.
  webkit_web_view_load_alternate_html(view, page.c_str(), address.c_str(), nullptr);
}

bool shows_live_page(WebKitWebView* view) {
  const auto* state = find_state(view);
  return !state || state->shows_live_page();
}

bool notice_pending(WebKitWebView* view) {
  const auto* state = find_state(view);
  return state && state->notice_pending();
}

std::uint64_t pages_shown(WebKitWebView* view) {
  const auto* state = find_state(view);
  return state ? state->pages_shown() : 0;
}

void note_page_process_ended(WebKitWebView* view) { state_of(view).process_ended(); }

}  // namespace ondrel::shell::gtk
