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

Result<std::string> dialog_location_path(const shell::DialogAnswer& answer) {
  if (answer.kind == shell::DialogAnswer::Kind::kPath) return answer.value;
  if (answer.kind == shell::DialogAnswer::Kind::kUri && has_file_scheme(answer.value)) {
    if (auto path = core::file_url_to_path(answer.value)) return std::move(*path);
  }
  return Result<std::string>::failure("경로를 확인할 수 없습니다: URL is not a valid path");
}

}  // namespace ondrel::commands
