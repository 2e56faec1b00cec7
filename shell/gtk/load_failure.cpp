/*
 * Turns a web view's failed loads into an in-app notice and reloads the view once the network
 * returns. show_load_failures attaches a LoadFailures record to the view and connects the failure,
 * TLS-error and network-change handlers. A failure is classified into a notice kind, logged, and
 * recorded with the view's page count, which arms a retry. When the network monitor reports the
 * network available and the view still shows that same notice, the view is reloaded once.
 */
#include "shell/gtk/load_failure.h"

#include <gio/gio.h>

#include <cstdint>
#include <memory>

#include "core/diagnostic.h"
#include "shell/common/notice_page.h"
#include "shell/gtk/app_notice.h"
#include "shell/gtk/gobject_ptr.h"

namespace ondrel::shell::gtk {
namespace {

constexpr char kFailureKey[] = "ondrel-load-failure";

struct LoadFailures {
  // The assets are held by reference, so they must outlive the view.
  explicit LoadFailures(const common::PackedAssets& a) : assets(a) {}
  const common::PackedAssets& assets;
  bool retry_when_online = false;  // the notice waits for the network
  // The view's page count when the notice was shown; a different count later means another page
  // has been shown since.
  std::uint64_t pages_at_failure = 0;
};

bool network_available() {
  return g_network_monitor_get_network_available(g_network_monitor_get_default());
}

// Resolver errors, and any error left unclassified, depend on the monitor: a name lookup that
// fails while the network is down is reported as offline, not as a name that was not found.
common::NoticeKind notice_kind_of(const GError* error) {
  if (error->domain == G_TLS_ERROR) return common::NoticeKind::kCertificate;
  if (error->domain == G_RESOLVER_ERROR)
    return network_available() ? common::NoticeKind::kNameNotFound : common::NoticeKind::kOffline;
  if (error->domain == G_IO_ERROR) {
    switch (error->code) {
      case G_IO_ERROR_CONNECTION_REFUSED:
        return common::NoticeKind::kRefused;
      case G_IO_ERROR_NETWORK_UNREACHABLE:
      case G_IO_ERROR_HOST_UNREACHABLE:
        return common::NoticeKind::kOffline;
      case G_IO_ERROR_TIMED_OUT:
        return common::NoticeKind::kTimedOut;
      default:
        break;
    }
  }
  return network_available() ? common::NoticeKind::kUnreachable : common::NoticeKind::kOffline;
}

// A navigation that was cancelled, replaced by another or turned into a
// download is no failure to show.
bool is_abandoned_load(const GError* error) {
  return g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED) ||
         g_error_matches(error, WEBKIT_POLICY_ERROR,
                         WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE) ||
         g_error_matches(error, WEBKIT_PLUGIN_ERROR, WEBKIT_PLUGIN_ERROR_WILL_HANDLE_LOAD);
}

void show_failure(WebKitWebView* view, LoadFailures& failures, common::NoticeKind kind,
                  const char* uri, const char* why) {
  // Either string may be null, and a null one is logged as empty.
  core::write_diagnostic(std::string("could not load ") + (uri ? uri : ""), why ? why : "");
  failures.retry_when_online = true;
  failures.pages_at_failure = pages_shown(view);
  show_app_notice(view, failures.assets, kind, uri);
}

gboolean on_load_failed(WebKitWebView* view, WebKitLoadEvent, gchar* uri, GError* error,
                        gpointer data) {
  // FALSE leaves an abandoned load to the engine's default handling.
  if (is_abandoned_load(error)) return FALSE;
  // The notice itself failing must not bring the notice again.
  if (notice_pending(view)) return TRUE;
  // Returning TRUE keeps the engine from showing its own error page.
  show_failure(view, *static_cast<LoadFailures*>(data), notice_kind_of(error), uri, error->message);
  return TRUE;
}

// Handled here, so the engine ends the load without a way to continue.
gboolean on_tls_errors(WebKitWebView* view, gchar* uri, GTlsCertificate*, GTlsCertificateFlags,
                       gpointer data) {
  show_failure(view, *static_cast<LoadFailures*>(data), common::NoticeKind::kCertificate, uri,
               "the server's certificate is not trusted");
  return TRUE;
}

void on_network_changed(GNetworkMonitor*, gboolean available, gpointer data) {
  auto* view = WEBKIT_WEB_VIEW(data);
  auto* failures = static_cast<LoadFailures*>(g_object_get_data(G_OBJECT(view), kFailureKey));
  // The flag is cleared before the remaining checks, so each failure is retried at most once;
  // later network changes do nothing until another failure sets it again.
  if (!available || !failures || !failures->retry_when_online) return;
  failures->retry_when_online = false;
  // Only the failure's own notice is retried, not a page shown since.
  if (shows_live_page(view) || pages_shown(view) != failures->pages_at_failure) return;
  // The view's URI may be null; it is logged as empty.
  const char* uri = webkit_web_view_get_uri(view);
  core::write_diagnostic(std::string("the network is back: trying ") + (uri ? uri : "") + " again");
  webkit_web_view_reload(view);
}

}  // namespace

void show_load_failures(WebKitWebView* view, const common::PackedAssets& assets) {
  // The view owns the record, and the failure handlers get a pointer to it; the network-change
  // handler is connected to the view, so it looks the record up on the view instead.
  auto* failures = set_owned_data(view, kFailureKey, std::make_unique<LoadFailures>(assets));
  g_signal_connect(view, "load-failed", G_CALLBACK(on_load_failed), failures);
  g_signal_connect(view, "load-failed-with-tls-errors", G_CALLBACK(on_tls_errors), failures);
  // Disconnected by GLib when the view is finalized.
  g_signal_connect_object(g_network_monitor_get_default(), "network-changed",
                          G_CALLBACK(on_network_changed), view, GConnectFlags(0));
}

}  // namespace ondrel::shell::gtk
