// opener:reveal_item_in_dir — shows a file in the file manager: through the
// desktop's FileManager1 service, which selects the item, or else by
// opening its folder with the system launcher.
#include <gio/gio.h>
#include <sys/stat.h>

#include "core/glib_ptr.h"
#include "core/utf8.h"
#include "shell/api/answer_in_task.h"
#include "shell/facilities/facility_args.h"
#include "shell/facilities/operations.h"
#include "shell/gtk/facilities/gtk_facilities.h"
#include "shell/gtk/gobject_ptr.h"

namespace ondrel::shell::gtk {
namespace {

// Upper bound for the synchronous ShowItems call. When it runs out, the call yields null and
// reveal falls back to opening the folder.
constexpr int kBusTimeoutMs = 3000;

// Returns true only when the session bus answers ShowItems. A missing bus, a missing service, an
// error or a timeout all give false, so the caller can fall back.
bool show_with_file_manager(const char* uri) {
  GObjectPtr<GDBusConnection> bus(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr));
  if (!bus) return false;
  // The ^as format of g_variant_new needs a NULL-terminated string array. The string after it is
  // passed empty.
  const char* uris[] = {uri, nullptr};
  core::VariantPtr result(g_dbus_connection_call_sync(
      bus.get(), "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
      "org.freedesktop.FileManager1", "ShowItems", g_variant_new("(^ass)", uris, ""), nullptr,
      G_DBUS_CALL_FLAGS_NONE, kBusTimeoutMs, nullptr, nullptr));
  return result != nullptr;
}

// A path that cannot become a URI fails with GLib's message. Otherwise the item is shown selected
// if the file manager answers, or else its parent folder is opened through the opener, unselected.
Status reveal(Opener& opener, const std::string& path) {
  core::ErrorSlot error;
  core::CharPtr uri(g_filename_to_uri(path.c_str(), nullptr, error.out()));
  if (!uri) return Status::failure(error.get()->message);
  if (show_with_file_manager(uri.get())) return Status::success();
  // For example, "/home/a/notes.txt" gives "/home/a".
  core::CharPtr folder(g_path_get_dirname(path.c_str()));
  core::CharPtr folder_uri(g_filename_to_uri(folder.get(), nullptr, error.out()));
  if (!folder_uri) return Status::failure(error.get()->message);
  return opener.open_url(folder_uri.get());
}

}  // namespace

void add_reveal_operation(facilities::FacilityDispatcher& d) {
  d.add("opener:reveal_item_in_dir", [](facilities::FacilityContext& c, CommandCall& call) {
    // The path is checked here, before the task starts, so a bad argument is rejected at once and
    // only the bus call and the launcher run inside answer_in_task.
    auto path = facilities::FacilityArgs(call.name, call.args).string("path");
    if (!path.ok()) return call.reply.reject(path.message());
    struct stat info {};
    // Relative paths such as "notes.txt" and items that no longer exist are rejected without
    // touching D-Bus.
    if (!path.value().starts_with('/') || ::stat(path.value().c_str(), &info) != 0)
      return call.reply.reject("cannot reveal \"" + path.value() +
                               "\": not an absolute path of an existing item");
    App& app = c.app;
    // The task holds the App by reference and its own path string, since call.reply has been moved
    // into answer_in_task.
    answer_in_task(app.tasks(), std::move(call.reply),
                   [&app, path = path.value()] { return reveal(app.opener(), path); });
  });
}

}  // namespace ondrel::shell::gtk
