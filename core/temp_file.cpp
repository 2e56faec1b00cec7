#include "core/temp_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <optional>
#include <string_view>

#include "core/file_replacement.h"

namespace ondrel::core {
namespace {

constexpr std::size_t kMaxTempBase = 200;
constexpr int kTempAttempts = 100;

std::string final_name(const std::string& path) {
  auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::optional<std::string> random_suffix() {
  std::array<unsigned char, 12> noise;
  if (::getentropy(noise.data(), noise.size()) != 0) return std::nullopt;
  constexpr std::string_view kChars =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::string suffix;
  for (unsigned char c : noise) suffix.push_back(kChars[c % kChars.size()]);
  return suffix;
}

std::string temp_prefix(const std::string& target) {
  return directory_of(target) + "/." + final_name(target).substr(0, kMaxTempBase) + ".";
}

// Tries fresh unpredictable names beside `target` until `make` (which
// creates the entry at a path, true on success) succeeds on one that is not
// taken yet.
template <class Make>
OsResult<std::string> claim_name_beside(const std::string& target, Make make) {
  const std::string prefix = temp_prefix(target);
  for (int attempt = 0; attempt < kTempAttempts; ++attempt) {
    auto suffix = random_suffix();
    if (!suffix) return OsError(errno ? errno : EIO);
    std::string path = prefix + *suffix;
    if (make(path)) return path;
    if (errno != EEXIST) return OsError::last();
  }
  return OsError(EEXIST);
}

#if defined(O_TMPFILE)
// Linux: an unnamed file in `dir`, named later by linking its /proc/self/fd
// entry. nullopt where the kernel or the file system has no unnamed files
// (EISDIR, EOPNOTSUPP) or /proc is not mounted.
std::optional<OsResult<UniqueFd>> open_unnamed(const std::string& dir, mode_t mode) {
  if (::access("/proc/self/fd", X_OK) != 0) return std::nullopt;
  UniqueFd fd(::open(dir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, mode));
  if (fd.valid()) return OsResult<UniqueFd>(std::move(fd));
  if (errno == EISDIR || errno == EOPNOTSUPP) return std::nullopt;
  return OsResult<UniqueFd>(OsError::last());
}

bool link_unnamed(int fd, const std::string& path) {
  const std::string fd_path = "/proc/self/fd/" + std::to_string(fd);
  return ::linkat(AT_FDCWD, fd_path.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0;
}
#else
// Plain POSIX: no unnamed files; every new file is created with its name.
std::optional<OsResult<UniqueFd>> open_unnamed(const std::string&, mode_t) { return std::nullopt; }

bool link_unnamed(int, const std::string&) {
  errno = ENOTSUP;
  return false;
}
#endif

}  // namespace

OsResult<TempFile> create_named_temp_beside(const std::string& target, mode_t mode) {
  TempFile temp;
  auto path = claim_name_beside(target, [&](const std::string& candidate) {
    temp.fd =
        UniqueFd(::open(candidate.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, mode));
    return temp.fd.valid();
  });
  if (!path) return path.error();
  temp.path = std::move(path.value());
  return temp;
}

OsResult<TempFile> create_temp_beside(const std::string& target, mode_t mode) {
  auto unnamed = open_unnamed(directory_of(target), mode);
  if (!unnamed) return create_named_temp_beside(target, mode);
  if (!*unnamed) return unnamed->error();
  TempFile temp;
  temp.fd = std::move(unnamed->value());
  return temp;
}

OsStatus name_temp(TempFile& temp, const std::string& target) {
  if (!temp.path.empty()) return {};
  auto path = claim_name_beside(
      target, [&](const std::string& candidate) { return link_unnamed(temp.fd.get(), candidate); });
  if (!path) return path.error();
  temp.path = std::move(path.value());
  return {};
}

}  // namespace ondrel::core
