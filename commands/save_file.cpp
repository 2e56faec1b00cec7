#include "commands/save_file.h"

#include <cstdint>
#include <vector>

#include "commands/atomic_write.h"
#include "commands/dialog_location.h"
#include "core/base64.h"
#include "core/diagnostic.h"
#include "core/utf8.h"

namespace ondrel::commands {

using SaveAnswer = Result<std::optional<std::string>>;

Result<std::optional<std::string>> save_local_file(shell::App& app, const std::string& base64_data,
                                                   const std::string& suggested_name) {
  shell::DialogAnswer answer = app.dialogs().pick_file_to_save({suggested_name});
  switch (answer.kind) {
    case shell::DialogAnswer::Kind::kCancelled:
      return std::optional<std::string>();  // the data is not even looked at
    case shell::DialogAnswer::Kind::kFailed:
      return SaveAnswer::failure(std::move(answer.value));
    case shell::DialogAnswer::Kind::kPath:
    case shell::DialogAnswer::Kind::kUri:
      break;
  }
  auto path = dialog_location_path(answer);
  if (!path) return SaveAnswer::failure(path.message());

  // Decoded only now that there is a target, and before it is touched.
  auto bytes = core::base64_decode(base64_data);
  if (!bytes) return SaveAnswer::failure("데이터를 해독할 수 없습니다: " + bytes.message());

  Status written = write_file_atomically(path.value(), bytes.value());
  std::vector<std::uint8_t>().swap(bytes.value());  // the buffer is not needed any more
  if (!written) return SaveAnswer::failure("파일을 저장할 수 없습니다: " + written.message());

  std::string shown = core::utf8_lossy(path.value());
  core::write_diagnostic("save_local_file", shown);
  return std::optional<std::string>(std::move(shown));
}

}  // namespace ondrel::commands
