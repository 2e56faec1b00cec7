/*
 * Watches one web view for the end of its page process and shows the crash notice for the address
 * the view was on, either at once or after a delay that CrashNoticePacing picks.
 * recover_from_page_crashes attaches one Recovery to the view and passes it to both signal
 * handlers. on_process_terminated records the address, logs the reason, and either shows the
 * notice or starts a single timer. on_load_changed drops that timer when a new load starts. The
 * Recovery holds the pacing state and the page count at the last notice, which decides whether
 * pacing hears of a new page.
 */
#include "shell/gtk/page_recovery.h"

#include <chrono>
#include <memory>
#include <string>
#include <utility>

#include "core/diagnostic.h"
#include "shell/common/notice_page.h"
#include "shell/gtk/app_notice.h"
#include "shell/gtk/gobject_ptr.h"

namespace ondrel::shell::gtk {
namespace {

constexpr char kRecoveryKey[] = "ondrel-page-recovery";
using Clock = common::CrashNoticePacing::Clock;

// Per-view state shared by the terminate and load handlers; `assets` is held by reference, so it
// must outlive the Recovery.
struct Recovery {
  WebKitWebView* view;
  const common::PackedAssets& assets;
  common::CrashNoticePacing pacing;
  std::uint64_t pages_at_last_notice = 0;
  std::string address;  // the address the view was on when its process ended
  guint timer = 0;      // a paced notice waiting to be shown

  Recovery(WebKitWebView* v, const common::PackedAssets& a) : view(v), assets(a) {}
  ~Recovery() { cancel_timer(); }
  void cancel_timer() {
    // Zeroing the id marks that no notice is pending, so a second call does nothing.
    if (timer) g_source_remove(std::exchange(timer, 0));
  }
};

void show_crash_notice(Recovery& recovery) {
  recovery.pacing.notice_shown(Clock::now());
  // Recording the page count here lets the next crash tell whether any page was shown in between.
  recovery.pages_at_last_notice = pages_shown(recovery.view);
  show_app_notice(recovery.view, recovery.assets, common::NoticeKind::kPageCrashed,
                  recovery.address);
}

const char* reason_text(WebKitWebProcessTerminationReason reason) {
  switch (reason) {
    case WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT:
      return "it exceeded the memory limit";
    case WEBKIT_WEB_PROCESS_TERMINATED_BY_API:
      return "it was ended on request";
    default:
      return "it crashed";
  }
}

void on_process_terminated(WebKitWebView* view, WebKitWebProcessTerminationReason reason,
                           gpointer data) {
  auto& recovery = *static_cast<Recovery*>(data);
  const char* uri = webkit_web_view_get_uri(view);
  recovery.address = uri ? uri : "";
  core::write_diagnostic("the page process of " + recovery.address + " ended", reason_text(reason));
  note_page_process_ended(view);
  // A further termination while a timer runs only updates the address, which the waiting notice
  // then shows, since the timer reads recovery.address when it fires.
  if (recovery.timer) return;  // a notice is already on its way
  // Pacing hears of a page only when the view's count moved since the last notice, for example
  // from 3 to 4.
  if (pages_shown(view) != recovery.pages_at_last_notice) recovery.pacing.page_shown();
  const auto delay = recovery.pacing.delay_for_crash(Clock::now());
  if (delay <= Clock::duration::zero()) return show_crash_notice(recovery);
  // Rounded up, so a delay of 1.2 ms waits 2 ms rather than firing early at 1.
  const auto ms = std::chrono::ceil<std::chrono::milliseconds>(delay).count();
  recovery.timer = g_timeout_add(
      static_cast<guint>(ms),
      [](gpointer p) -> gboolean {
        auto& r = *static_cast<Recovery*>(p);
        // Cleared before showing, so a crash after this can start a new timer.
        r.timer = 0;
        show_crash_notice(r);
        return G_SOURCE_REMOVE;
      },
      &recovery);
}

// A load the user started (a reload) replaces a notice that is still waiting.
void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
  if (event == WEBKIT_LOAD_STARTED) static_cast<Recovery*>(data)->cancel_timer();
}

}  // namespace

void recover_from_page_crashes(WebKitWebView* view, const common::PackedAssets& assets) {
  auto* recovery = set_owned_data(view, kRecoveryKey, std::make_unique<Recovery>(view, assets));
  g_signal_connect(view, "web-process-terminated", G_CALLBACK(on_process_terminated), recovery);
  g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), recovery);
}

}  // namespace ondrel::shell::gtk
