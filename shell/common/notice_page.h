#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

namespace ondrel::shell {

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

}  // namespace ondrel::shell
