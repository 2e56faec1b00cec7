// set_window_title, open_external and set_session_cookie on the fake shell.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "commands/window_commands.h"
#include "tests/unit/fake_app.h"

namespace ondrel::commands {
namespace {

using testing::FakeApp;

// Sets ONDREL_APP_URL (or unsets it) for one test.
class ScopedAppUrl {
 public:
  // An already set variable is remembered, so the destructor can put it back; nullopt in `value`
  // unsets the variable for the test.
  explicit ScopedAppUrl(const std::optional<std::string>& value) {
    if (const char* old = std::getenv("ONDREL_APP_URL")) old_ = old;
    if (value)
      ::setenv("ONDREL_APP_URL", value->c_str(), 1);
    else
      ::unsetenv("ONDREL_APP_URL");
  }
  ~ScopedAppUrl() {
    if (old_)
      ::setenv("ONDREL_APP_URL", old_->c_str(), 1);
    else
      ::unsetenv("ONDREL_APP_URL");
  }

 private:
  // Holds nullopt when the variable was unset before, which the destructor restores with unsetenv.
  std::optional<std::string> old_;
};

class WindowCommandsTest : public ::testing::Test {
 protected:
  // `app` is declared before `window`, so it is constructed first and the pointer into it stays
  // valid for the fixture's life.
  WindowCommandsTest() : window(&app.add_window("main", "http://localhost:3000/dashboard")) {}
  FakeApp app;
  testing::FakeWindow* window;
};

TEST_F(WindowCommandsTest, TrimsTheTitleAndAddsTheProductName) {
  // Leading and trailing whitespace is trimmed, including Unicode spaces such as U+3000, U+00A0,
  // U+2028 and U+0085, but not the zero-width U+200B; inner whitespace stays, NUL becomes U+FFFD,
  // and an empty result gives just the product name.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"  report.hwp  ", "report.hwp \u2014 Ondrel"},
      {"a  b\tc", "a  b\tc \u2014 Ondrel"},
      {"\t\n\r\v\f x \n", "x \u2014 Ondrel"},
      {"\u3000\uBB38\uC11C\u3000", "\uBB38\uC11C \u2014 Ondrel"},
      {"\u00A0\u2028\u2003title\u0085\u202F", "title \u2014 Ondrel"},
      {"\u200Bzero-width\u200B", "\u200Bzero-width\u200B \u2014 Ondrel"},
      // A NUL would end the title where the window system reads a C string.
      {std::string("a\0b", 3), "a\uFFFDb \u2014 Ondrel"},
      {std::string("\0", 1), "\uFFFD \u2014 Ondrel"},
      {std::string(" x\0\0 ", 5), "x\uFFFD\uFFFD \u2014 Ondrel"},
      {"", "Ondrel"},
      {" \t\n ", "Ondrel"},
      {"\u3000", "Ondrel"},
  };
  for (const auto& [title, expected] : cases) {
    SCOPED_TRACE(title);
    ASSERT_TRUE(set_window_title(app, title).ok());
    EXPECT_EQ(window->title(), expected);
  }
}

// The shell's title error is returned verbatim; once the main window is closed, both window
// commands fail with "window_missing" and run no script, while open_external still works without a
// window.
TEST_F(WindowCommandsTest, FailsWithoutAMainWindowOrWhenTheShellFails) {
  window->title_error = "cannot set the title";
  auto failed = set_window_title(app, "x");
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(failed.message(), "cannot set the title");

  window->open = false;
  EXPECT_EQ(set_window_title(app, "x").message(), "window_missing");
  EXPECT_EQ(set_session_cookie(app, "t").message(), "window_missing");
  EXPECT_TRUE(window->scripts.empty());
  EXPECT_TRUE(open_external(app, "https://example.com/").ok());
}

TEST_F(WindowCommandsTest, WritesTheCookieScriptWithEveryValueInsideItsLiteral) {
  ScopedAppUrl url(std::string("https://suite.example/"));
  // In the cookie value, the double quote is dropped, while backslash, newline, U+2028 and U+2029
  // are escaped, so the value cannot end the JavaScript string literal or the cookie attribute
  // list.
  ASSERT_TRUE(set_session_cookie(app, "a\"b\\c\nd\u2028e\u2029f").ok());
  ASSERT_EQ(window->scripts.size(), 1u);
  // Max-Age 2592000 is 30 × 86400 seconds; the base URL's trailing slash is not trimmed, which
  // yields "//dashboard".
  EXPECT_EQ(window->scripts[0],
            "document.cookie = \"better-auth.session_token=ab\\\\c\\nd\\u2028e\\u2029f; Path=/; "
            "SameSite=Lax; Max-Age=2592000\"; window.location.href = "
            "\"https://suite.example//dashboard\";");
}

TEST_F(WindowCommandsTest, SendsThePageToTheDashboardOfTheCurrentBaseAddress) {
  const std::vector<std::pair<std::optional<std::string>, std::string>> cases = {
      {std::nullopt, "http://localhost:3000/dashboard"},
      {std::string(""), "/dashboard"},
      {std::string("https://app.example"), "https://app.example/dashboard"},
  };
  for (const auto& [base, dashboard] : cases) {
    ScopedAppUrl url(base);
    window->scripts.clear();
    ASSERT_TRUE(set_session_cookie(app, "tok").ok());
    EXPECT_EQ(window->scripts,
              std::vector<std::string>{
                  "document.cookie = \"better-auth.session_token=tok; Path=/; SameSite=Lax; "
                  "Max-Age=2592000\"; window.location.href = \"" +
                  dashboard + "\";"});
  }
}

TEST_F(WindowCommandsTest, AnswersTheShellErrorWhenTheScriptCannotBeDelivered) {
  window->script_error = "the window is closed";
  EXPECT_EQ(set_session_cookie(app, "t").message(), "the window is closed");
}

// The allowed schemes are http, https, mailto and tel, matched case-insensitively.
TEST_F(WindowCommandsTest, HandsOnlyWebMailAndPhoneAddressesToTheLauncher) {
  // The scheme is the whole check: the launcher gets the text unchanged, also
  // when a URL parser would find fault with its form.
  const std::vector<std::string> allowed = {
      "https://example.com/a?b=c#d",
      "http://localhost:3000/",
      "HTTPS://EXAMPLE.COM/",
      "mailto:someone@example.com",
      "tel:+82-2-123-4567",
      "https://example.com/search?q=100%",
      "https://example.com/%zz%",
      "https://a b/",
      "https://",
      "http:no-slashes",
      "mailto:",
      "https://예시.한국/경로",
  };
  for (const auto& url : allowed) {
    ::testing::internal::CaptureStderr();
    Status status = open_external(app, url);
    std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(status.ok()) << url;
    // Each accepted address is handed to the opener unchanged, and two log lines record the
    // request and its success.
    EXPECT_EQ(app.opener_.urls.back(), url);
    EXPECT_EQ(log, "[ondrel] open_external requested: " + url + "\n[ondrel] open_external ok\n");
  }
  EXPECT_EQ(app.opener_.urls.size(), allowed.size());
}

// Each refused address is logged as requested and then failed, and its error message and log echo
// the text as given.
TEST_F(WindowCommandsTest, RefusesEveryOtherAddressWithoutStartingTheLauncher) {
  const std::vector<std::string> refused = {
      "file:///etc/passwd",
      "javascript:alert(1)",
      "smb://server/share",
      "ftp://example.com/",
      "data:text/html,x",
      "/usr/bin/xterm",
      "example.com",
      "-x",
      "--help",
      "",
      "not a url",
      "https://example.com/\n",
      "https://example.com/\t",
      "https://example.com/\x7f",
      "https://example.com/\u0085",
      std::string("https://example.com/\0x", 22),
      " https://example.com/",
      "httpx://example.com/",
      "mailto",
      "vscode://file/x",
      "x-scheme-handler:a",
  };
  for (const auto& url : refused) {
    ::testing::internal::CaptureStderr();
    Status status = open_external(app, url);
    std::string log = ::testing::internal::GetCapturedStderr();
    ASSERT_FALSE(status.ok()) << url;
    EXPECT_EQ(status.message(), "허용되지 않는 주소입니다: " + url);
    EXPECT_EQ(log, "[ondrel] open_external requested: " + url +
                       "\n[ondrel] open_external failed: 허용되지 않는 주소입니다: " + url + "\n");
  }
  // The launcher is never reached for any refused address.
  EXPECT_TRUE(app.opener_.urls.empty());
}

// The opener's error text becomes the status message verbatim and is logged after the request
// line.
TEST_F(WindowCommandsTest, ReportsTheLauncherFailure) {
  app.opener_.error = "Launcher xdg-open failed with exit status: 4";
  ::testing::internal::CaptureStderr();
  Status status = open_external(app, "https://example.com/");
  std::string log = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(status.message(), "Launcher xdg-open failed with exit status: 4");
  EXPECT_EQ(log,
            "[ondrel] open_external requested: https://example.com/\n"
            "[ondrel] open_external failed: Launcher xdg-open failed with exit status: 4\n");
}

}  // namespace
}  // namespace ondrel::commands
