#pragma once

#include <webkit2/webkit2.h>

#include <memory>
#include <vector>

#include "shell/api/app.h"
#include "shell/api/dialogs.h"

namespace ondrel::shell::gtk {

class DownloadJob;

// The downloads under way. At the end of the application the engine stops
// them without a word and their temporary files would stay beside the files
// the user chose: cancel_all() ends each as a cancel does, so none is left.
class RunningDownloads {
 public:
  void add(const std::shared_ptr<DownloadJob>& job);
  void cancel_all();

 private:
  std::vector<std::weak_ptr<DownloadJob>> jobs_;
};

// What a download needs from the shell; every member outlives the context.
struct DownloadServices {
  TaskRuntime& tasks;
  Dialogs& dialogs;
  RunningDownloads& running;
};

// Every download of `context`'s pages asks where to save it in the save
// dialog and replaces the chosen file only when it arrived whole; a failure
// leaves the chosen file as it was and is told in a notice.
void handle_downloads(WebKitWebContext* context, DownloadServices services);

}  // namespace ondrel::shell::gtk
