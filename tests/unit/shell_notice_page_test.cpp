// The app's notice page: its texts, the filled template, and crash pacing.
#include "shell/common/notice_page.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace ondrel::shell::common {
namespace {

using namespace std::chrono_literals;
using ::testing::HasSubstr;
using ::testing::Not;

constexpr const char* kTemplate =
    "<title>{{title}}</title><p>{{address}}</p><p>{{reason}}</p>"
    "<button data-address=\"{{address}}\">{{button}}</button>";

TEST(NoticePageTest, FillsEveryPlaceholder) {
  const std::string page =
      render_notice_page(kTemplate, NoticeKind::kRefused, "http://localhost:3000/dashboard");
  EXPECT_EQ(
      page,
      "<title>페이지에 연결할 수 없습니다</title><p>http://localhost:3000/dashboard</p>"
      "<p>서버가 연결을 거부했습니다. 서버가 꺼져 있거나 다시 시작하는 중일 수 "
      "있습니다.</p><button data-address=\"http://localhost:3000/dashboard\">다시 시도</button>");
}

TEST(NoticePageTest, EscapesTheAddressAndInsertsItOnce) {
  const std::string page =
      render_notice_page("<a title=\"{{address}}\">{{address}}</a>{{unknown}}{{",
                         NoticeKind::kOffline, "https://x.test/?q=<script>&a='\"{{reason}}");
  const std::string escaped = "https://x.test/?q=&lt;script&gt;&amp;a=&#39;&quot;{{reason}}";
  EXPECT_EQ(page, "<a title=\"" + escaped + "\">" + escaped + "</a>{{unknown}}{{");
}

TEST(NoticePageTest, EachKindSaysWhyInKoreanAndACertificateOffersNoWayAround) {
  struct Row {
    NoticeKind kind;
    const char* reason_part;
    const char* button;
  };
  const Row rows[] = {
      {NoticeKind::kPageCrashed, "예기치 않게 종료", "다시 불러오기"},
      {NoticeKind::kOffline, "네트워크에 연결되어 있지 않습니다", "다시 시도"},
      {NoticeKind::kRefused, "연결을 거부", "다시 시도"},
      {NoticeKind::kNameNotFound, "주소를 찾을 수 없습니다", "다시 시도"},
      {NoticeKind::kCertificate, "인증서를 신뢰할 수 없어", "다시 시도"},
      {NoticeKind::kTimedOut, "응답하지 않았습니다", "다시 시도"},
      {NoticeKind::kUnreachable, "불러오지 못했습니다", "다시 시도"},
  };
  for (const auto& row : rows) {
    const NoticeText text = notice_text(row.kind);
    EXPECT_THAT(text.reason, HasSubstr(row.reason_part));
    EXPECT_EQ(text.button, row.button);
    EXPECT_THAT(text.reason, Not(HasSubstr("계속")));
  }
}

TEST(CrashNoticePacingTest, NoticesAtOnceUnlessCrashesFollowEachOtherWithoutAPage) {
  CrashNoticePacing pacing;
  const auto t0 = CrashNoticePacing::Clock::time_point{} + 1h;
  EXPECT_EQ(pacing.delay_for_crash(t0), 0s);
  pacing.notice_shown(t0);
  // The notice's own process ends at once: each further notice waits longer.
  EXPECT_EQ(pacing.delay_for_crash(t0 + 100ms), 900ms);
  pacing.notice_shown(t0 + 1s);
  EXPECT_EQ(pacing.delay_for_crash(t0 + 1s), 2s);
  pacing.notice_shown(t0 + 3s);
  EXPECT_EQ(pacing.delay_for_crash(t0 + 3s), 4s);
  for (int i = 0; i < 20; ++i) (void)pacing.delay_for_crash(t0 + 3s);
  EXPECT_EQ(pacing.delay_for_crash(t0 + 3s), 1min);
  // A person who waits longer than the pause is not held up.
  EXPECT_EQ(pacing.delay_for_crash(t0 + 2h), 0s);
  // Once a page was shown, the next crash is noticed at once.
  pacing.page_shown();
  pacing.notice_shown(t0 + 2h);
  EXPECT_EQ(pacing.delay_for_crash(t0 + 2h), 0s);
}

TEST(NoticeStateTest, FollowsNoticesPagesAndEndedProcesses) {
  NoticeState state;
  EXPECT_TRUE(state.shows_live_page());
  state.document_committed();  // a page
  EXPECT_EQ(state.pages_shown(), 1u);

  state.notice_asked();
  EXPECT_TRUE(state.notice_pending());
  EXPECT_TRUE(state.shows_live_page());  // until the notice's document commits
  state.document_committed();
  EXPECT_FALSE(state.notice_pending());
  EXPECT_FALSE(state.shows_live_page());
  EXPECT_EQ(state.pages_shown(), 1u);  // a notice is no page

  state.document_committed();  // the page again, reloaded
  EXPECT_TRUE(state.shows_live_page());
  EXPECT_EQ(state.pages_shown(), 2u);

  // A process that ends drops a notice still asked for.
  state.notice_asked();
  state.process_ended();
  EXPECT_FALSE(state.notice_pending());
  EXPECT_FALSE(state.shows_live_page());
  state.document_committed();
  EXPECT_TRUE(state.shows_live_page());
  EXPECT_EQ(state.pages_shown(), 3u);
}

}  // namespace
}  // namespace ondrel::shell::common
