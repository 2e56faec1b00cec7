#include "shell/gtk/open_call_watch.h"

#include <utility>

#include "core/glib_ptr.h"

namespace ondrel::shell::gtk {
namespace {

struct Watched {
  std::string object_path;
  std::shared_ptr<common::SentUris> sent;
};

// The application's object path, as the D-Bus activation rules derive it
// from its id (and GApplication registers it): "/" + id, "." -> "/", "-" -> "_".
std::string object_path_of(const std::string& application_id) {
  std::string path = "/" + application_id;
  for (char& c : path) {
    if (c == '.') c = '/';
    if (c == '-') c = '_';
  }
  return path;
}

std::string uri_as_gio_gives_it(const char* uri) {
  GObjectPtr<GFile> file(g_file_new_for_uri(uri));
  core::CharPtr back(g_file_get_uri(file.get()));
  return back.get();
}

// The URI list of an Open call that GApplication will take, or nullptr.
GVariant* open_call_uris(GDBusMessage* message, const std::string& object_path) {
  if (g_dbus_message_get_message_type(message) != G_DBUS_MESSAGE_TYPE_METHOD_CALL ||
      g_strcmp0(g_dbus_message_get_member(message), "Open") != 0 ||
      g_strcmp0(g_dbus_message_get_path(message), object_path.c_str()) != 0)
    return nullptr;
  const char* interface = g_dbus_message_get_interface(message);
  GVariant* body = g_dbus_message_get_body(message);
  if (interface == nullptr || body == nullptr) return nullptr;
  const bool freedesktop = g_str_equal(interface, "org.freedesktop.Application") &&
                           g_variant_is_of_type(body, G_VARIANT_TYPE("(asa{sv})"));
  const bool gtk = g_str_equal(interface, "org.gtk.Application") &&
                   g_variant_is_of_type(body, G_VARIANT_TYPE("(assa{sv})"));
  if (!freedesktop && !gtk) return nullptr;
  return g_variant_get_child_value(body, 0);
}

// Runs on GDBus's worker thread for every message, before GApplication's
// handler is scheduled on the main thread.
GDBusMessage* on_message(GDBusConnection*, GDBusMessage* message, gboolean incoming,
                         gpointer data) {
  if (!incoming) return message;
  auto* watched = static_cast<Watched*>(data);
  core::VariantPtr uris(open_call_uris(message, watched->object_path));
  if (!uris) return message;
  std::vector<std::string> sent, seen;
  GVariantIter iter;
  g_variant_iter_init(&iter, uris.get());
  const char* uri = nullptr;
  while (g_variant_iter_next(&iter, "&s", &uri)) {
    sent.emplace_back(uri);
    seen.push_back(uri_as_gio_gives_it(uri));
  }
  watched->sent->record(std::move(sent), std::move(seen));
  return message;
}

}  // namespace

OpenCallWatch::OpenCallWatch(const std::string& application_id)
    : sent_(std::make_shared<common::SentUris>()) {
  // The connection GApplication registers on: the shared session bus.
  bus_ = GObjectPtr<GDBusConnection>(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr));
  if (!bus_) return;
  // The filter may still run after its removal; it owns what it reads.
  auto watched = std::make_unique<Watched>(Watched{object_path_of(application_id), sent_});
  filter_ = g_dbus_connection_add_filter(bus_.get(), on_message, watched.release(),
                                         delete_owned<Watched>);
}

OpenCallWatch::~OpenCallWatch() {
  if (filter_ != 0) g_dbus_connection_remove_filter(bus_.get(), filter_);
}

std::vector<std::string> OpenCallWatch::uris(GFile** files, int count) {
  std::vector<std::string> seen;
  for (int i = 0; i < count; ++i) {
    core::CharPtr uri(g_file_get_uri(files[i]));
    seen.emplace_back(uri.get());
  }
  return sent_->as_sent(seen);
}

}  // namespace ondrel::shell::gtk
