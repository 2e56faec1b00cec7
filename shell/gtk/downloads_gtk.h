#pragma once

#include <webkit2/webkit2.h>

#include "shell/app.h"
#include "shell/dialogs.h"

namespace ondrel::shell::gtk {

// What a download needs from the shell; every member outlives the context.
struct DownloadServices {
  TaskRuntime& tasks;
  Dialogs& dialogs;
};

// Every download of `context`'s pages asks where to save it in the save
// dialog and replaces the chosen file only when it arrived whole; a failure
// leaves the chosen file as it was and is told in a notice.
void handle_downloads(WebKitWebContext* context, DownloadServices services);

}  // namespace ondrel::shell::gtk
