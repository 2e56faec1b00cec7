#include "commands/dialog_location.h"

#include <cctype>
#include <string_view>

#include "core/file_url.h"

namespace ondrel::commands {
namespace {

// Only file URLs name local paths; another scheme (a virtual file system's
// "sftp://" or "trash:///") with an empty host must not be taken as a path.
bool has_file_scheme(std::string_view url) {
  constexpr std::string_view kScheme = "file:";
  if (url.size() < kScheme.size()) return false;
  for (std::size_t i = 0; i < kScheme.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(url[i])) != kScheme[i]) return false;
  }
  return true;
}

}  // namespace

Result<std::optional<std::string>> chosen_path(shell::DialogAnswer answer) {
  using R = Result<std::optional<std::string>>;
  using Kind = shell::DialogAnswer::Kind;
  switch (answer.kind) {
    case Kind::kCancelled:
      return std::optional<std::string>();
    case Kind::kFailed:
      return R::failure(std::move(answer.value));
    case Kind::kPath:
      return std::optional<std::string>(std::move(answer.value));
    case Kind::kUri:
      if (!has_file_scheme(answer.value)) break;
      if (auto path = core::file_url_to_path(answer.value)) return path;
      break;
  }
  return R::failure("경로를 확인할 수 없습니다: URL is not a valid path");
}

}  // namespace ondrel::commands
