#pragma once

#include <optional>
#include <string>
#include <vector>

namespace ondrel::shell {

struct FileFilter {
  std::string name;
  std::vector<std::string> extensions;  // passed on unchanged, in order
};

struct OpenDialogOptions {
  std::vector<FileFilter> filters;  // empty: every file can be chosen
};

struct SaveDialogOptions {
  std::string suggested_name;
};

// What the user answered in a file dialog.
struct DialogAnswer {
  enum class Kind { kCancelled, kPath, kUri, kFailed };
  Kind kind = Kind::kCancelled;
  std::string value;  // the path (OS bytes), the URI, or the failure's message
};

// The local path the user chose: a path as it is, a file URI without a host
// (or "localhost") as its path; nullopt for a cancel, a failure and any other
// URI (another machine's file, a virtual file system's place).
std::optional<std::string> chosen_local_path(const DialogAnswer& answer);

// What a save or an open is answered when the chosen place is no local path.
inline constexpr const char* kNotLocalPath = "경로를 확인할 수 없습니다: URL is not a valid path";

// Native file dialogs. The calls block until the user answers and must be
// made from a worker thread: the dialog itself runs on the main thread.
class Dialogs {
 public:
  virtual ~Dialogs() = default;
  virtual DialogAnswer pick_file_to_open(const OpenDialogOptions& options) = 0;
  virtual DialogAnswer pick_file_to_save(const SaveDialogOptions& options) = 0;
};

}  // namespace ondrel::shell
