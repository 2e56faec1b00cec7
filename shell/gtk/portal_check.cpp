#include "shell/gtk/portal_check.h"

#include <gio/gio.h>

#include "core/glib_ptr.h"
#include "shell/gtk/gobject_ptr.h"

namespace ondrel::shell::gtk {
namespace {

constexpr int kPortalTimeoutMs = 10'000;  // a portal started on demand needs a moment

// The same test GTK 3 makes before it uses the portal.
bool gtk_uses_portal() {
  if (g_file_test("/.flatpak-info", G_FILE_TEST_EXISTS)) return true;
  const char* setting = g_getenv("GTK_USE_PORTAL");
  return setting && setting[0] == '1';
}

}  // namespace

std::optional<std::string> file_chooser_portal_problem() {
  if (!gtk_uses_portal()) return std::nullopt;
  core::ErrorSlot error;
  GObjectPtr<GDBusConnection> bus(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, error.out()));
  if (!bus) return std::nullopt;  // without a session bus GTK shows its own dialog
  core::VariantPtr reply(g_dbus_connection_call_sync(
      bus.get(), "org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop",
      "org.freedesktop.DBus.Properties", "Get",
      g_variant_new("(ss)", "org.freedesktop.portal.FileChooser", "version"), G_VARIANT_TYPE("(v)"),
      G_DBUS_CALL_FLAGS_NONE, kPortalTimeoutMs, nullptr, error.out()));
  if (reply) return std::nullopt;
  g_dbus_error_strip_remote_error(error.get());
  return std::string(error.get()->message);
}

}  // namespace ondrel::shell::gtk
