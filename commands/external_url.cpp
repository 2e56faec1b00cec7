/*
 * Decides whether a URL may go to the system launcher: text holding any control byte, or text with
 * no colon, is refused; otherwise the text before the first colon is lowercased and compared with
 * each entry's name in shell::kExternalSchemes.
 */
#include "commands/external_url.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "shell/api/external_schemes.h"

namespace ondrel::commands {
namespace {

// C0 controls, DEL, and the C1 controls U+0080..U+009F (UTF-8 C2 80..C2 9F).
bool has_control_character(std::string_view url) {
  for (std::size_t i = 0; i < url.size(); ++i) {
    const auto byte = static_cast<unsigned char>(url[i]);
    if (byte < 0x20 || byte == 0x7F) return true;
    // UTF-8 writes U+0080..U+009F as 0xC2 followed by 0x80..0x9F; a 0xC2 as the very last byte has
    // no follower and passes.
    if (byte == 0xC2 && i + 1 < url.size() && static_cast<unsigned char>(url[i + 1]) <= 0x9F &&
        static_cast<unsigned char>(url[i + 1]) >= 0x80)
      return true;
  }
  return false;
}

std::string lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

}  // namespace

bool is_launchable_url(std::string_view url) {
  const std::size_t colon = url.find(':');
  if (colon == std::string_view::npos || has_control_character(url)) return false;
  const std::string scheme = lower(url.substr(0, colon));
  return std::any_of(shell::kExternalSchemes.begin(), shell::kExternalSchemes.end(),
                     [&](const shell::ExternalScheme& s) { return s.name == scheme; });
}

}  // namespace ondrel::commands
