/*
 * Builds the app's notice page and decides when it may show. render_notice_page fills a template
 * with notice_text's Korean texts, escaping each value. CrashNoticePacing spaces out notices after
 * repeated crashes until a page is shown. NoticeState tracks whether a view's committed document
 * is a notice and whether its process runs.
 */
#include "shell/common/notice_page.h"

#include <algorithm>
#include <array>

namespace ondrel::shell::common {
namespace {

// Escapes the five characters that matter in HTML text and quoted attribute values; all other
// bytes, UTF-8 included, pass unchanged.
void append_escaped(std::string& out, std::string_view text) {
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out += c;
    }
  }
}

std::string_view reason_of(NoticeKind kind) {
  switch (kind) {
    case NoticeKind::kPageCrashed:
      return "페이지를 표시하던 프로세스가 예기치 않게 종료되었습니다. 저장하지 않은 내용은 "
             "사라졌을 수 있습니다.";
    case NoticeKind::kOffline:
      return "네트워크에 연결되어 있지 않습니다. 인터넷 연결을 확인해 주세요.";
    case NoticeKind::kRefused:
      return "서버가 연결을 거부했습니다. 서버가 꺼져 있거나 다시 시작하는 중일 수 있습니다.";
    case NoticeKind::kNameNotFound:
      return "서버 주소를 찾을 수 없습니다. 주소와 네트워크 연결을 확인해 주세요.";
    case NoticeKind::kCertificate:
      return "서버의 보안 인증서를 신뢰할 수 없어 연결하지 않았습니다. 관리자에게 문의해 "
             "주세요.";
    case NoticeKind::kTimedOut:
      return "서버가 제시간에 응답하지 않았습니다. 잠시 후 다시 시도해 주세요.";
    case NoticeKind::kUnreachable:
      break;
  }
  return "네트워크 오류로 페이지를 불러오지 못했습니다.";
}

}  // namespace

NoticeText notice_text(NoticeKind kind) {
  if (kind == NoticeKind::kPageCrashed)
    return {"페이지가 멈췄습니다", std::string(reason_of(kind)), "다시 불러오기"};
  return {"페이지에 연결할 수 없습니다", std::string(reason_of(kind)), "다시 시도"};
}

std::string render_notice_page(std::string_view page_template, NoticeKind kind,
                               std::string_view address) {
  const NoticeText text = notice_text(kind);
  const std::array<std::pair<std::string_view, std::string_view>, 4> values{{
      {"{{title}}", text.title},
      {"{{reason}}", text.reason},
      {"{{button}}", text.button},
      {"{{address}}", address},
  }};
  std::string page;
  page.reserve(page_template.size() + address.size() + 512);
  std::size_t done = 0;
  // Each pass copies the text before the next "{{", then a value or the "{{" itself. The search
  // resumes after what was consumed, so inserted values are never searched.
  for (std::size_t at = page_template.find("{{"); at != std::string_view::npos;
       at = page_template.find("{{", done)) {
    page.append(page_template, done, at - done);
    const auto rest = page_template.substr(at);
    auto value = std::find_if(values.begin(), values.end(),
                              [&](const auto& v) { return rest.starts_with(v.first); });
    // An unrecognized "{{" is copied as is, and the scan goes on after its two braces.
    if (value == values.end()) {
      page += "{{";
      done = at + 2;
      continue;
    }
    append_escaped(page, value->second);
    done = at + value->first.size();
  }
  page.append(page_template, done);
  return page;
}

CrashNoticePacing::Clock::duration CrashNoticePacing::delay_for_crash(Clock::time_point now) {
  // The first crash since a page was shown waits for nothing. The n-th waits 2^(n−2) seconds after
  // the last notice: 1 s for the second crash, 2 s for the third, and 64 s, capped to 60 s, from
  // the eighth on.
  if (crashes_++ == 0) return Clock::duration::zero();
  Clock::duration pause = kFirstPause;
  for (unsigned i = 2; i < crashes_ && pause < kLongestPause; ++i) pause *= 2;
  pause = std::min(pause, kLongestPause);
  const auto due = last_notice_ + pause;
  return due > now ? due - now : Clock::duration::zero();
}

void CrashNoticePacing::notice_shown(Clock::time_point now) { last_notice_ = now; }

void CrashNoticePacing::page_shown() { crashes_ = 0; }

void NoticeState::document_committed() {
  // A notice asked for before this commit is the committed document. Only commits that are not
  // notices count as pages, and a new document means a page process runs again.
  notice_shown_ = notice_pending_;
  notice_pending_ = false;
  process_ended_ = false;
  if (!notice_shown_) ++pages_;
}

void NoticeState::process_ended() {
  process_ended_ = true;
  notice_pending_ = false;
}

}  // namespace ondrel::shell::common
