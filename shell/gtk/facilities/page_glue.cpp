#include "shell/gtk/facilities/page_glue.h"

#include <algorithm>
#include <string>

#include "core/json_writer.h"

namespace ondrel::shell::gtk {
namespace {

// Shell facility: a click in the body on a "_blank" link (or inside one)
// with one of the four prefixes opens it through shell:open instead. Only
// the innermost link counts.
constexpr char kShellGlue[] = R"JS((() => {
  if (!__ondrelGranted) return;
  const prefixes = ["http://", "https://", "mailto:", "tel:"];
  const onClick = (event) => {
    const start = event.target instanceof Element ? event.target : event.target?.parentElement;
    const link = start?.closest("a");
    if (!link || typeof link.href !== "string" || link.target !== "_blank") return;
    if (!prefixes.some((prefix) => link.href.startsWith(prefix))) return;
    event.preventDefault();
    window.__ONDREL__.invoke("shell:open", { path: link.href }).catch(() => {});
  };
  const attach = () => document.body?.addEventListener("click", onClick);
  if (document.body) attach();
  else document.addEventListener("DOMContentLoaded", attach, { once: true });
})();)JS";

// Native dialogs: alert shows a message dialog (and returns at once);
// confirm shows OK / Cancel and resolves a Promise to true exactly on OK.
// prompt stays the page's own.
constexpr char kDialogGlue[] = R"JS((() => {
  if (!__ondrelGranted) return;
  const text = (value) => (value === undefined ? "" : String(value));
  window.alert = function alert(message) {
    window.__ONDREL__.invoke("dialog:message", { message: text(message) }).catch(() => {});
  };
  window.confirm = function confirm(message) {
    return window.__ONDREL__
      .invoke("dialog:message", { message: text(message), buttons: "ok_cancel" })
      .then((ok) => ok === true, () => false);
  };
})();)JS";

// Opener: a primary-button click on a link (or inside one), not already
// cancelled and without Meta or Alt, on a "_blank" link or with Control or
// Shift held, whose protocol is one of four, goes to opener:open_url.
constexpr char kOpenerGlue[] = R"JS((() => {
  if (!__ondrelGranted) return;
  const protocols = ["http:", "https:", "mailto:", "tel:"];
  window.addEventListener("click", (event) => {
    if (event.defaultPrevented || event.button !== 0 || event.metaKey || event.altKey) return;
    const start = event.target instanceof Element ? event.target : event.target?.parentElement;
    const link = start?.closest("a");
    if (!link || typeof link.href !== "string") return;
    if (link.target !== "_blank" && !event.ctrlKey && !event.shiftKey) return;
    let url;
    try {
      url = new URL(link.href);
    } catch {
      return;
    }
    if (!protocols.includes(url.protocol)) return;
    event.preventDefault();
    window.__ONDREL__.invoke("opener:open_url", { url: url.href }).catch(() => {});
  });
})();)JS";

// Pages on other origins cannot call the facilities, so there the glue
// steps aside and leaves links and dialogs to the web view's defaults.
// Origins are compared as protocol and host (with any non-default port).
std::string granted_check(const std::vector<std::string>& origins) {
  std::string list = "[";
  for (const auto& origin : origins) {
    if (list.size() > 1) list += ',';
    list += core::script_string_literal(origin);
  }
  return "const __ondrelGranted = " + list +
         "].some((o) => { try { const u = new URL(o); return u.protocol === location.protocol "
         "&& u.host === location.host; } catch { return false; } });\n";
}

void add_script(WebKitUserContentManager* manager, const std::string& prelude, const char* body) {
  // A block of its own, so the scripts' constants do not meet.
  const std::string source = "{\n" + prelude + body + "\n}";
  WebKitUserScript* script =
      webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(manager, script);
  webkit_user_script_unref(script);
}

}  // namespace

void install_page_glue(WebKitUserContentManager* manager, const std::vector<Facility>& facilities,
                       const std::vector<std::string>& granted_origins) {
  auto registered = [&](Facility f) {
    return std::find(facilities.begin(), facilities.end(), f) != facilities.end();
  };
  const std::string prelude = granted_check(granted_origins);
  if (registered(Facility::kShell)) add_script(manager, prelude, kShellGlue);
  if (registered(Facility::kDialogs)) add_script(manager, prelude, kDialogGlue);
  if (registered(Facility::kOpener)) add_script(manager, prelude, kOpenerGlue);
}

}  // namespace ondrel::shell::gtk
