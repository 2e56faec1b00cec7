#include "commands/save_file.h"

#include <cstdint>
#include <vector>

#include "commands/dialog_location.h"
#include "commands/safe_write.h"
#include "core/base64.h"
#include "core/diagnostic.h"
#include "core/utf8.h"

namespace ondrel::commands {

using SaveAnswer = Result<std::optional<std::string>>;

Result<std::optional<std::string>> save_local_file(shell::App& app, const std::string& base64_data,
                                                   const std::string& suggested_name) {
  auto chosen = chosen_path(app.dialogs().pick_file_to_save({suggested_name}));
  if (!chosen) return SaveAnswer::failure(chosen.message());
  // Cancelled: the data is not even looked at.
  if (!chosen.value()) return std::optional<std::string>();
  const std::string& path = *chosen.value();

  // Decoded only now that there is a target, and before it is touched.
  auto bytes = core::base64_decode(base64_data);
  if (!bytes) return SaveAnswer::failure("데이터를 해독할 수 없습니다: " + bytes.message());

  Status written = write_file_safely(path, bytes.value());
  std::vector<std::uint8_t>().swap(bytes.value());  // the buffer is not needed any more
  if (!written) return SaveAnswer::failure("파일을 저장할 수 없습니다: " + written.message());

  std::string shown = core::utf8_lossy(path);
  core::write_diagnostic("save_local_file", shown);
  return std::optional<std::string>(std::move(shown));
}

}  // namespace ondrel::commands
