/*
 * Backs the page commands that act on the application: the title command sets the main window's
 * title with the product name appended, open_external hands a URL to the system launcher only if
 * is_launchable_url accepts it and logs the request and its outcome, and the cookie command runs a
 * script in the main window that sets a session cookie and moves to the dashboard under
 * config::app_url(). The title and cookie commands fail with "window_missing" when there is no
 * main window.
 */
#include "commands/window_commands.h"

#include <string_view>

#include "commands/external_url.h"
#include "config/app_url.h"
#include "config/build_config.h"
#include "core/diagnostic.h"
#include "core/json_writer.h"
#include "core/utf8.h"
#include "page/page_calls.h"

namespace ondrel::commands {
namespace {

constexpr char kWindowMissing[] = "window_missing";
constexpr char kRefusedUrl[] = "허용되지 않는 주소입니다: ";
constexpr std::string_view kCookieName = "better-auth.session_token";
constexpr std::string_view kCookieAttributes = "; Path=/; SameSite=Lax; Max-Age=2592000";

// The title as text a window system takes whole: invalid UTF-8 and NUL
// (which ends a C string, and with it the title and its suffix) become
// U+FFFD, the character that stands for what cannot be shown.
std::string displayable(std::string_view title) {
  std::string valid = core::utf8_lossy(title);
  std::string out;
  out.reserve(valid.size());
  for (char c : valid) {
    // NUL is valid UTF-8, so utf8_lossy keeps it; testing byte by byte is enough because no
    // multibyte sequence contains a zero byte.
    if (c == '\0')
      out += "\uFFFD";
    else
      out.push_back(c);
  }
  return out;
}

std::string window_title_for(std::string_view title) {
  const std::string text = displayable(title);
  const std::string_view trimmed = core::trim_white_space(text);
  // A title of only white space gives the product name alone; otherwise " Foo " becomes "Foo",
  // then an em dash between spaces, then the product name.
  if (trimmed.empty()) return std::string(config::kProductName);
  return std::string(trimmed) + " \u2014 " + std::string(config::kProductName);
}

std::string without_quotation_marks(std::string_view token) {
  std::string out;
  out.reserve(token.size());
  for (char c : token)
    if (c != '"') out.push_back(c);
  return out;
}

std::string session_cookie_script(std::string_view token, std::string_view base_url) {
  std::string cookie(kCookieName);
  // Double quotes are dropped from the token, so ab"c is stored as abc; the whole cookie string
  // then goes through script_string_literal.
  cookie.append("=").append(without_quotation_marks(token)).append(kCookieAttributes);
  std::string dashboard(base_url);
  dashboard.append("/dashboard");
  return "document.cookie = " + core::script_string_literal(cookie) +
         "; window.location.href = " + core::script_string_literal(dashboard) + ";";
}

}  // namespace

Status set_window_title(shell::App& app, const std::string& title) {
  auto window = page::main_window(app);
  if (!window) return Status::failure(kWindowMissing);
  return window->set_title(window_title_for(title));
}

Status open_external(shell::App& app, const std::string& url) {
  core::write_diagnostic("open_external requested: " + url);
  Status status =
      is_launchable_url(url) ? app.opener().open_url(url) : Status::failure(kRefusedUrl + url);
  if (status.ok())
    core::write_diagnostic("open_external ok");
  else
    core::write_diagnostic("open_external failed: " + status.message());
  return status;
}

Status set_session_cookie(shell::App& app, const std::string& token) {
  auto window = page::main_window(app);
  if (!window) return Status::failure(kWindowMissing);
  return page::run_page_script(*window, session_cookie_script(token, config::app_url()));
}

}  // namespace ondrel::commands
