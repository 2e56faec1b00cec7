/*
 * Maps a dialog answer to a result. Cancel gives no path, and failure passes its message on. A
 * path or URI answer succeeds only when it names a local path.
 */
#include "commands/dialog_location.h"

namespace ondrel::commands {

Result<std::optional<std::string>> chosen_path(shell::DialogAnswer answer) {
  using R = Result<std::optional<std::string>>;
  switch (answer.kind) {
    case shell::DialogAnswer::Kind::kCancelled:
      return std::optional<std::string>();
    case shell::DialogAnswer::Kind::kFailed:
      return R::failure(std::move(answer.value));
    case shell::DialogAnswer::Kind::kPath:
    case shell::DialogAnswer::Kind::kUri:
      break;
  }
  if (auto path = shell::chosen_local_path(answer)) return path;
  return R::failure(shell::kNotLocalPath);
}

}  // namespace ondrel::commands
