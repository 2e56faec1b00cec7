#pragma once

#include <webkit2/webkit2.h>

#include "shell/gtk/local_scheme.h"

namespace ondrel::shell::gtk {

// When the page process of `view` ends unexpectedly (a crash, the memory
// limit), shows the crash notice for the address the view was on, whose
// button loads that address again. Nothing is reloaded by itself, and crashes
// of the notice itself are paced (CrashNoticePacing). `assets` must outlive
// the view.
void recover_from_page_crashes(WebKitWebView* view, const common::PackedAssets& assets);

}  // namespace ondrel::shell::gtk
