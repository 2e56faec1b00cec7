/*
 * Shows the open dialog, turns its answer into a path through chosen_path and reads that path with
 * load_opened_file, logging the path first; read_local_file skips the dialog and reads the path
 * the page gives.
 */
#include "commands/local_files.h"

#include "commands/dialog_location.h"
#include "core/diagnostic.h"
#include "core/utf8.h"

namespace ondrel::commands {

using OpenAnswer = Result<std::optional<OpenedFile>>;

Result<std::optional<OpenedFile>> open_local_file(shell::App& app,
                                                  const std::vector<std::string>& filters) {
  shell::OpenDialogOptions options;
  // An empty extension list adds no filter entry at all rather than an empty one.
  if (!filters.empty()) options.filters.push_back({"지원하는 파일", filters});

  auto chosen = chosen_path(app.dialogs().pick_file_to_open(options));
  if (!chosen) return OpenAnswer::failure(chosen.message());
  if (!chosen.value()) return std::optional<OpenedFile>();  // cancelled
  const std::string& path = *chosen.value();

  // Logged before reading, so a read that fails is logged too.
  core::write_diagnostic("open_local_file", core::utf8_lossy(path));
  auto file = load_opened_file(path);
  if (!file) return OpenAnswer::failure(file.message());
  return std::optional<OpenedFile>(std::move(file.value()));
}

Result<OpenedFile> read_local_file(const std::string& path) {
  // Unlike open_local_file, the path is logged as given, without passing through utf8_lossy.
  core::write_diagnostic("read_local_file", path);
  return load_opened_file(path);
}

}  // namespace ondrel::commands
