// File URL to path: any text as a URL, and any path through a URL made of it
// by GLib and back.
#include <glib.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/file_url.h"
#include "core/glib_ptr.h"

namespace {

// Paths GLib's URL writer and URL parsing keep as they are: absolute, no NUL,
// no empty, "." or ".." segment (URL parsing resolves those).
bool plain_path(std::string_view path) {
  if (!path.starts_with('/') || path.find('\0') != std::string_view::npos) return false;
  std::size_t start = 1;
  while (start <= path.size()) {
    auto end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    const auto segment = path.substr(start, end - start);
    if ((segment.empty() && end != path.size()) || segment == "." || segment == "..") return false;
    start = end + 1;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (auto path = ondrel::core::file_url_to_path(text)) {
    if (!path->starts_with('/') || path->find('\0') != std::string::npos) std::abort();
  }
  if (plain_path(text)) {
    const std::string path(text);
    ondrel::core::CharPtr url(g_filename_to_uri(path.c_str(), nullptr, nullptr));
    if (url == nullptr) std::abort();
    auto back = ondrel::core::file_url_to_path(url.get());
    if (!back || *back != path) std::abort();
  }
  return 0;
}
