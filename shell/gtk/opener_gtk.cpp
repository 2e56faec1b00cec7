#include "shell/gtk/opener_gtk.h"

#include <gio/gio.h>

#include "core/glib_ptr.h"
#include "shell/gtk/gobject_ptr.h"

namespace ondrel::shell::gtk {
namespace {

constexpr char kLauncher[] = "xdg-open";

class XdgOpener : public Opener {
 public:
  Status open_url(const std::string& url) override {
    // xdg-open has no end-of-options marker; it would read such an address
    // as an option of its own.
    if (!url.empty() && url.front() == '-')
      return Status::failure("Launcher xdg-open cannot open an address beginning with \"-\"");

    const char* argv[] = {kLauncher, url.c_str(), nullptr};
    core::ErrorSlot error;
    // No shell; stdin is /dev/null unless asked otherwise, output is dropped.
    GObjectPtr<GSubprocess> launcher(g_subprocess_newv(
        argv,
        GSubprocessFlags(G_SUBPROCESS_FLAGS_STDOUT_SILENCE | G_SUBPROCESS_FLAGS_STDERR_SILENCE),
        error.out()));
    if (!launcher) return Status::failure(error.get()->message);
    if (!g_subprocess_wait(launcher.get(), nullptr, error.out()))
      return Status::failure(error.get()->message);
    if (g_subprocess_get_if_exited(launcher.get())) {
      int code = g_subprocess_get_exit_status(launcher.get());
      if (code == 0) return Status::success();
      return Status::failure(std::string("Launcher ") + kLauncher +
                             " failed with exit status: " + std::to_string(code));
    }
    return Status::failure(std::string("Launcher ") + kLauncher + " was ended by signal " +
                           std::to_string(g_subprocess_get_term_sig(launcher.get())));
  }
};

}  // namespace

std::unique_ptr<Opener> make_opener() { return std::make_unique<XdgOpener>(); }

}  // namespace ondrel::shell::gtk
