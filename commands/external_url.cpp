#include "commands/external_url.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

#include "core/absolute_url.h"

namespace ondrel::commands {
namespace {

constexpr std::array<std::string_view, 4> kSchemes{"http", "https", "mailto", "tel"};

bool has_blank_or_control(std::string_view url) {
  return std::any_of(url.begin(), url.end(), [](char c) {
    auto byte = static_cast<unsigned char>(c);
    return byte <= 0x20 || byte == 0x7F;
  });
}

std::string lower_scheme(std::string_view url) {
  std::string scheme(url.substr(0, url.find(':')));
  std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return scheme;
}

}  // namespace

bool is_launchable_url(std::string_view url) {
  if (url.find(':') == std::string_view::npos || has_blank_or_control(url)) return false;
  const std::string scheme = lower_scheme(url);
  if (std::find(kSchemes.begin(), kSchemes.end(), scheme) == kSchemes.end()) return false;
  return core::check_absolute_url(url).ok();
}

}  // namespace ondrel::commands
