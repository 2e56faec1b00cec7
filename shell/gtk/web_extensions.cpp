#include "shell/gtk/web_extensions.h"

#include <memory>
#include <string>
#include <utility>

#include "core/glib_ptr.h"
#include "shell/gtk/bridge_scripts.h"
#include "shell/gtk/gobject_ptr.h"

namespace ondrel::shell::gtk {
namespace {

// Beside the running program, never on a search path: the engine runs what
// it finds there in every web process.
std::string extensions_directory() {
  core::CharPtr exe(g_file_read_link("/proc/self/exe", nullptr));
  if (!exe) return {};
  core::CharPtr bin(g_path_get_dirname(exe.get()));
  core::CharPtr path(g_build_filename(bin.get(), "..", "lib", "ondrel", "web-extensions", nullptr));
  core::CharPtr canonical(g_canonicalize_filename(path.get(), nullptr));
  return g_file_test(canonical.get(), G_FILE_TEST_IS_DIR) ? canonical.get() : "";
}

void on_initialize_web_extensions(WebKitWebContext* context, gpointer data) {
  const auto& directory = *static_cast<const std::string*>(data);
  webkit_web_context_set_web_extensions_directory(context, directory.c_str());
  webkit_web_context_set_web_extensions_initialization_user_data(
      context, g_variant_new("(sss)", kBridgeWorld, kSharedAnswerMessage, kSharedAnswerReceiver));
}

}  // namespace

void load_web_extensions(WebKitWebContext* context) {
  auto directory = std::make_unique<std::string>(extensions_directory());
  if (directory->empty()) return;
  // The engine does not show the folder inside the web process's sandbox by
  // itself; read-only, and before the first web process starts.
  webkit_web_context_add_path_to_sandbox(context, directory->c_str(), TRUE);
  connect_owning(context, "initialize-web-extensions", G_CALLBACK(on_initialize_web_extensions),
                 std::move(directory));
}

}  // namespace ondrel::shell::gtk
