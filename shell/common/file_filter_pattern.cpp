/*
 * Builds a file chooser glob from an extension: each ASCII letter becomes a bracket holding both
 * of its cases, and glob characters are bracketed or escaped so they match literally.
 */
#include "shell/common/file_filter_pattern.h"

namespace ondrel::shell::common {

std::string extension_glob(std::string_view extension) {
  if (!extension.empty() && extension.front() == '.') extension.remove_prefix(1);
  if (extension.empty()) return {};
  std::string glob = "*.";
  for (char c : extension) {
    if (c >= 'a' && c <= 'z') {
      glob += {'[', c, static_cast<char>(c - 'a' + 'A'), ']'};
    } else if (c >= 'A' && c <= 'Z') {
      glob += {'[', static_cast<char>(c - 'A' + 'a'), c, ']'};
    } else if (c == '*' || c == '?' || c == '[') {
      // A one-character bracket such as "[*]" matches only that character.
      glob += {'[', c, ']'};
    } else if (c == '\\') {
      glob += "\\\\";
    } else {
      glob += c;  // other bytes (digits, UTF-8) stand for themselves
    }
  }
  return glob;
}

}  // namespace ondrel::shell::common
