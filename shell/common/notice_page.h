#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

namespace ondrel::shell::common {

// Why the app's own notice page stands in for the page of a window.
enum class NoticeKind {
  kPageCrashed,   // the page's process ended
  kOffline,       // the computer has no network
  kRefused,       // the server refused the connection
  kNameNotFound,  // the server's name does not resolve
  kCertificate,   // the server's certificate is not trusted
  kTimedOut,      // the server did not answer in time
  kUnreachable,   // any other failure to load the page
};

// The notice page's texts, in Korean.
struct NoticeText {
  std::string title;
  std::string reason;
  std::string button;
};

NoticeText notice_text(NoticeKind kind);

// The page template with "{{title}}", "{{reason}}", "{{button}}" and
// "{{address}}" replaced by the notice's texts and `address`, each escaped for
// HTML text and attribute values. Values are inserted once: a value that
// looks like a placeholder stays as it is.
std::string render_notice_page(std::string_view page_template, NoticeKind kind,
                               std::string_view address);

// Paces the notices shown after page crashes, so that a page whose process
// keeps ending (the notice's own, or one that crashes while loading) cannot
// keep the computer busy: the first crash after a page was shown is noticed
// at once; each further crash without a page shown in between waits twice
// as long after the previous notice as the one before, up to a minute.
class CrashNoticePacing {
 public:
  using Clock = std::chrono::steady_clock;

  // How long to wait, from `now`, before showing the notice of a crash.
  Clock::duration delay_for_crash(Clock::time_point now);
  // A notice was shown at `now`.
  void notice_shown(Clock::time_point now);
  // A page other than a notice was shown: the next crash is noticed at once.
  void page_shown();

 private:
  static constexpr Clock::duration kFirstPause = std::chrono::seconds(1);
  static constexpr Clock::duration kLongestPause = std::chrono::minutes(1);
  unsigned crashes_ = 0;  // crashes since a page was shown
  Clock::time_point last_notice_{};
};

// What a view shows, as notices and the end of its page process leave it.
// A back end keeps one per view from its first notice or ended process and
// reports what happens to the view.
class NoticeState {
 public:
  // A notice was asked for; it shows with the next document.
  void notice_asked() { notice_pending_ = true; }
  // The view committed a new document: the notice asked for, or a page.
  void document_committed();
  // The page process ended: no page is live until the next document.
  void process_ended();

  // Whether the view shows a live page of its own.
  bool shows_live_page() const { return !notice_shown_ && !process_ended_; }
  // Whether a notice was asked for and has not yet been shown.
  bool notice_pending() const { return notice_pending_; }
  // How many documents other than notices were committed.
  std::uint64_t pages_shown() const { return pages_; }

 private:
  bool notice_pending_ = false;  // asked for, not yet committed
  bool notice_shown_ = false;    // the committed document is a notice
  bool process_ended_ = false;   // no page process since the last document
  std::uint64_t pages_ = 0;
};

}  // namespace ondrel::shell::common
