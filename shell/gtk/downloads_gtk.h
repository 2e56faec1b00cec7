#pragma once

#include <webkit2/webkit2.h>

#include "shell/api/app.h"
#include "shell/api/dialogs.h"
#include "shell/common/download_job.h"

namespace ondrel::shell::gtk {

// Every download of `context`'s pages asks where to save it in the save
// dialog and replaces the chosen file only when it arrived whole; a failure
// leaves the chosen file as it was and is told in a notice (DownloadJob).
// `tasks`, `dialogs` and `running` outlive the context.
void handle_downloads(WebKitWebContext* context, TaskRuntime& tasks, Dialogs& dialogs,
                      common::RunningDownloads& running);

}  // namespace ondrel::shell::gtk
