/*
 * Picks document paths out of the launch arguments. An argument counts when it does not start with
 * "-", is valid UTF-8 and names a regular file. Both functions use the same test, so the pending
 * document is the first listed document.
 */
#include "app/command_line.h"

#include <sys/stat.h>

#include "core/utf8.h"

namespace ondrel::app {

namespace {

bool names_regular_file(const std::string& path) {
  struct stat info {};
  // stat follows symbolic links, so a link to a regular file counts, while a directory or missing
  // path does not.
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool is_document(const std::string& arg) {
  return !arg.starts_with('-') && core::is_valid_utf8(arg) && names_regular_file(arg);
}

}  // namespace

std::vector<std::string> documents_on_command_line(const std::vector<std::string>& args) {
  std::vector<std::string> documents;
  for (const auto& arg : args)
    if (is_document(arg)) documents.push_back(arg);
  return documents;
}

std::optional<std::string> initial_pending_document(const std::vector<std::string>& args) {
  for (const auto& arg : args)
    if (is_document(arg)) return arg;
  return std::nullopt;
}

}  // namespace ondrel::app
