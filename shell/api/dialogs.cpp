#include "shell/api/dialogs.h"

#include <glib.h>

#include "core/glib_ptr.h"

namespace ondrel::shell {

std::optional<std::string> chosen_local_path(const DialogAnswer& answer) {
  switch (answer.kind) {
    case DialogAnswer::Kind::kPath:
      return answer.value;
    case DialogAnswer::Kind::kUri:
      break;
    case DialogAnswer::Kind::kCancelled:
    case DialogAnswer::Kind::kFailed:
      return std::nullopt;
  }
  // GLib reads a C string: an embedded NUL would cut the URI short.
  if (answer.value.find('\0') != std::string::npos) return std::nullopt;
  // Only a file URI names a local path, and only without a host other than
  // "localhost": another machine's file ("file://server/…") or a virtual file
  // system's place ("sftp://", "trash:///") is not one, whatever GIO could
  // mount for it.
  gchar* host_out = nullptr;
  core::CharPtr path(g_filename_from_uri(answer.value.c_str(), &host_out, nullptr));
  core::CharPtr host(host_out);
  if (!path || (host && g_ascii_strcasecmp(host.get(), "localhost") != 0)) return std::nullopt;
  return std::string(path.get());
}

}  // namespace ondrel::shell
