#include "core/file_replacement.h"

#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <optional>
#include <string_view>
#include <vector>

#include "core/os_error.h"

namespace ondrel::core {
namespace {

constexpr int kMaxLinkHops = 40;  // as the kernel allows when resolving paths
constexpr std::size_t kMaxTempBase = 200;
constexpr int kTempAttempts = 100;

std::string final_name(const std::string& path) {
  auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::optional<std::string> random_suffix() {
  std::array<unsigned char, 12> noise;
  std::size_t got = 0;
  while (got < noise.size()) {
    ssize_t n = ::getrandom(noise.data() + got, noise.size() - got, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return std::nullopt;
    got += static_cast<std::size_t>(n);
  }
  constexpr std::string_view kChars =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::string suffix;
  for (unsigned char c : noise) suffix.push_back(kChars[c % kChars.size()]);
  return suffix;
}

std::string temp_prefix(const std::string& target) {
  return directory_of(target) + "/." + final_name(target).substr(0, kMaxTempBase) + ".";
}

}  // namespace

std::string directory_of(const std::string& path) {
  auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

Result<std::string> resolve_final_links(std::string path) {
  for (int hop = 0; hop < kMaxLinkHops; ++hop) {
    struct stat meta;
    if (::lstat(path.c_str(), &meta) != 0 || !S_ISLNK(meta.st_mode)) return path;
    std::vector<char> target(static_cast<std::size_t>(meta.st_size) + 256);
    ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
    if (n < 0) return Result<std::string>::failure(os_error_text(errno));
    if (static_cast<std::size_t>(n) == target.size()) continue;  // grew meanwhile: read again
    std::string link(target.data(), static_cast<std::size_t>(n));
    path = link.front() == '/' ? link : directory_of(path) + "/" + link;
  }
  return Result<std::string>::failure(os_error_text(ELOOP));
}

int name_temp_beside(const std::string& target, mode_t mode, const std::string& fd_path,
                     TempFile& temp) {
  const std::string prefix = temp_prefix(target);
  for (int attempt = 0; attempt < kTempAttempts; ++attempt) {
    auto suffix = random_suffix();
    if (!suffix) return errno ? errno : EIO;
    temp.path = prefix + *suffix;
    if (fd_path.empty()) {
      temp.fd = UniqueFd(
          ::open(temp.path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, mode));
      if (temp.fd.valid()) return 0;
    } else if (::linkat(AT_FDCWD, fd_path.c_str(), AT_FDCWD, temp.path.c_str(),
                        AT_SYMLINK_FOLLOW) == 0) {
      return 0;
    }
    if (errno != EEXIST) {
      temp.path.clear();
      return errno;
    }
  }
  temp.path.clear();
  return EEXIST;
}

Status copy_attributes(int fd, const struct stat& old) {
  if (::fchown(fd, old.st_uid, old.st_gid) != 0)
    (void)::fchown(fd, static_cast<uid_t>(-1), old.st_gid);
  if (::fchmod(fd, old.st_mode & 0777) != 0) return Status::failure(os_error_text(errno));
  return Status::success();
}

Status sync_file(int fd) {
  // EINVAL: a file system that has nothing to flush (it cannot sync at all).
  if (::fsync(fd) != 0 && errno != EINVAL) return Status::failure(os_error_text(errno));
  return Status::success();
}

void sync_directory(const std::string& dir) {
  UniqueFd fd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.valid()) (void)::fsync(fd.get());
}

}  // namespace ondrel::core
