// The permission check's path normalisation and scope matching on any path.
// Resolution reads the real file system (realpath); nothing is written.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "shell/facilities/permission_check.h"

namespace {

// Canonical: absolute, no empty, "." or ".." segment, no trailing "/".
bool canonical(std::string_view path) {
  if (path == "/") return true;
  if (!path.starts_with('/') || path.ends_with('/')) return false;
  std::size_t start = 1;
  while (start <= path.size()) {
    auto end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    const auto segment = path.substr(start, end - start);
    if (segment.empty() || segment == "." || segment == "..") return false;
    start = end + 1;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace ondrel::shell;
  using namespace ondrel::shell::facilities;
  const std::string_view path(reinterpret_cast<const char*>(data), size);
  auto normal = normalize_path(path);
  if (normal.ok()) {
    if (!canonical(normal.value())) std::abort();
    auto again = normalize_path(normal.value());
    if (!again.ok() || again.value() != normal.value()) std::abort();
  }

  PermissionSet set;
  set.fs_allow = {"/tmp/**", "/var/tmp"};
  set.fs_deny = {"/tmp/secret/**"};
  auto allowed = allowed_path(set, "fs:read_file", path);
  if (allowed.ok()) {
    if (!normal.ok() || allowed.value() != normal.value()) std::abort();
    const std::string& p = allowed.value();
    const bool inside_tmp = p.starts_with("/tmp/") && p.size() > 5;
    if (!(inside_tmp || p == "/var/tmp") || p.starts_with("/tmp/secret/")) std::abort();
  }
  // The opener's pattern matching on the same text.
  (void)wildcard_match("https://*.example/*", path);
  return 0;
}
