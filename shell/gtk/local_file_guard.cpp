/*
 * Refuses every page or new-window navigation to a file: address by answering the view's
 * decide-policy signal. All other decision types, addresses and schemes fall through to the
 * engine's default handling.
 */
#include "shell/gtk/local_file_guard.h"

#include <cstring>

namespace ondrel::shell::gtk {
namespace {

bool is_navigation(WebKitPolicyDecisionType type) {
  return type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION ||
         type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION;
}

gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                          WebKitPolicyDecisionType type, gpointer) {
  // Response decisions, such as whether to show or download a reply, are not checked.
  if (!is_navigation(type)) return FALSE;
  WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
      WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  const char* scheme = uri ? g_uri_peek_scheme(uri) : nullptr;    // lower-cased, interned
  if (!scheme || std::strcmp(scheme, "file") != 0) return FALSE;  // the engine's own answer
  // Ignoring the decision and returning TRUE stops the signal there, so the engine's default never
  // loads the file.
  webkit_policy_decision_ignore(decision);
  return TRUE;
}

}  // namespace

void refuse_local_file_navigation(WebKitWebView* view) {
  g_signal_connect(view, "decide-policy", G_CALLBACK(on_decide_policy), nullptr);
}

}  // namespace ondrel::shell::gtk
