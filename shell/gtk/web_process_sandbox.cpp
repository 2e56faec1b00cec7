#include "shell/gtk/web_process_sandbox.h"

#include <glib.h>

#include <array>

#include "core/glib_ptr.h"
#include "shell/gtk/screen_reader.h"

namespace ondrel::shell::gtk {

namespace {

// WebKitGTK runs these exact paths (fixed when the engine was built), not
// whatever PATH finds, so they are the ones to check.
constexpr const char* kBubblewrap = "/usr/bin/bwrap";
constexpr const char* kDbusProxy = "/usr/bin/xdg-dbus-proxy";

std::string first_line(const char* text) {
  std::string line = text ? text : "";
  line = line.substr(0, line.find('\n'));
  return line;
}

// Asks bubblewrap to make the namespaces the engine asks it for: this is what
// fails where user namespaces are forbidden (a sysctl, a container's seccomp
// filter, a security module), and only running it tells.
std::optional<std::string> namespaces_refused() {
  std::array<const char*, 11> argv{kBubblewrap,     "--ro-bind", "/",     "/",
                                   "--proc",        "/proc",     "--dev", "/dev",
                                   "--unshare-all", "true",      nullptr};
  char* standard_error = nullptr;
  core::ErrorSlot error;
  int wait_status = 0;
  const bool ran =
      g_spawn_sync(nullptr, const_cast<char**>(argv.data()), nullptr, G_SPAWN_STDOUT_TO_DEV_NULL,
                   nullptr, nullptr, nullptr, &standard_error, &wait_status, error.out());
  core::CharPtr error_output(standard_error);
  if (!ran) return std::string(error.get()->message);
  if (!g_spawn_check_wait_status(wait_status, error.out())) {
    std::string reason = first_line(error_output.get());
    return reason.empty() ? std::string(error.get()->message) : reason;
  }
  return std::nullopt;
}

std::optional<std::string> sandbox_blocker() {
  // The engine's filter on the sandboxed page's accessibility bus drops the
  // registry's "listener registered" signals, so the page only tells a screen
  // reader about focus and text changes if it was listening before the page
  // process started: one started, or restarted (a toggle), later hears
  // nothing from the page. Whoever uses one keeps the page unconfined.
  if (screen_reader_enabled()) return std::string("a screen reader is on");
  for (const char* program : {kBubblewrap, kDbusProxy})
    if (!g_file_test(program, G_FILE_TEST_IS_EXECUTABLE))
      return std::string(program) + " is missing";
  return namespaces_refused();
}

}  // namespace

SandboxCheck::~SandboxCheck() {
  if (thread_ != nullptr) g_thread_join(thread_);
}

void SandboxCheck::start() {
  if (thread_ != nullptr) return;
  thread_ = g_thread_new(
      "ondrel-sandbox",
      [](gpointer data) -> gpointer {
        static_cast<SandboxCheck*>(data)->blocker_ = sandbox_blocker();
        return nullptr;
      },
      this);
}

std::optional<std::string> SandboxCheck::enable(WebKitWebContext* context) {
  start();
  g_thread_join(thread_);
  thread_ = nullptr;
  if (blocker_) return "web pages run without the sandbox: " + *blocker_;
  webkit_web_context_set_sandbox_enabled(context, TRUE);
  return std::nullopt;
}

}  // namespace ondrel::shell::gtk
