#pragma once

#include <gio/gio.h>

#include <memory>
#include <string>
#include <vector>

#include "shell/common/sent_uris.h"
#include "shell/gtk/gobject_ptr.h"

namespace ondrel::shell::gtk {

// Keeps the URIs of the Open calls (org.freedesktop.Application and
// org.gtk.Application) that reach the application on the session bus as
// their senders wrote them: GApplication hands its "open" handler files made
// from them, which lose a file URL's host and take a query into the path.
// Made before the application registers on the bus, so that the call that
// starts it by D-Bus activation is seen too.
class OpenCallWatch {
 public:
  explicit OpenCallWatch(const std::string& application_id);
  ~OpenCallWatch();
  OpenCallWatch(const OpenCallWatch&) = delete;
  OpenCallWatch& operator=(const OpenCallWatch&) = delete;

  // The URIs of the files of one "open" signal, as sent.
  std::vector<std::string> uris(GFile** files, int count);

 private:
  GObjectPtr<GDBusConnection> bus_;
  guint filter_ = 0;
  std::shared_ptr<common::SentUris> sent_;
};

}  // namespace ondrel::shell::gtk
