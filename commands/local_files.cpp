#include "commands/local_files.h"

#include "commands/dialog_location.h"
#include "core/diagnostic.h"
#include "core/utf8.h"

namespace ondrel::commands {

using OpenAnswer = Result<std::optional<OpenedFile>>;

Result<std::optional<OpenedFile>> open_local_file(shell::App& app,
                                                  const std::vector<std::string>& filters) {
  shell::OpenDialogOptions options;
  if (!filters.empty()) options.filters.push_back({"지원하는 파일", filters});

  shell::DialogAnswer answer = app.dialogs().pick_file_to_open(options);
  switch (answer.kind) {
    case shell::DialogAnswer::Kind::kCancelled:
      return std::optional<OpenedFile>();
    case shell::DialogAnswer::Kind::kFailed:
      return OpenAnswer::failure(std::move(answer.value));
    case shell::DialogAnswer::Kind::kPath:
    case shell::DialogAnswer::Kind::kUri:
      break;
  }
  auto path = dialog_location_path(answer);
  if (!path) return OpenAnswer::failure(path.message());

  // Logged before reading, so a read that fails is logged too.
  core::write_diagnostic("open_local_file", core::utf8_lossy(path.value()));
  auto file = load_opened_file(path.value());
  if (!file) return OpenAnswer::failure(file.message());
  return std::optional<OpenedFile>(std::move(file.value()));
}

Result<OpenedFile> read_local_file(const std::string& path) {
  core::write_diagnostic("read_local_file", path);
  return load_opened_file(path);
}

}  // namespace ondrel::commands
