/*
 * Stages a download beside its target and swaps it in only on commit. prepare resolves the chosen
 * path and refuses existing targets that are not regular files or that the user may not write. It
 * then creates the temporary file. temp_ is the only resource held: while it is not empty, this
 * object owns a file it must unlink. Moves hand that path over and leave the source empty, so only
 * one object ever removes it.
 */
#include "shell/common/download_target.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "core/file_replacement.h"
#include "core/os_error.h"
#include "core/temp_file.h"

namespace ondrel::shell::common {
namespace {

Status os_failure(int err) { return Status::failure(core::os_error_text(err)); }

}  // namespace

Result<DownloadTarget> DownloadTarget::prepare(const std::string& chosen) {
  using R = Result<DownloadTarget>;
  auto found = core::find_target(chosen);
  if (!found) return R::failure(found.error().text());
  const std::string& target = found.value().path;
  const bool exists = found.value().existing.has_value();
  // A folder or a device cannot take a download's place safely.
  if (exists && !S_ISREG(found.value().existing->st_mode))
    return R::failure(core::os_error_text(EISDIR));
  // As a save: a file the user may not write is not replaced behind their back.
  if (exists) {
    if (auto writable = core::check_writable(target); !writable)
      return R::failure(writable.error().text());
  }

  // The temporary file gets mode 0600 when it will replace an existing file, since commit copies
  // that file's owner and permission bits onto it. A new file is created with mode 0666.
  auto temp = core::create_named_temp_beside(target, exists ? 0600 : 0666);
  if (!temp) return R::failure(temp.error().text());
  return DownloadTarget(target, std::move(temp.value().path));
}

DownloadTarget::DownloadTarget(std::string target, std::string temp)
    : target_(std::move(target)), temp_(std::move(temp)) {}

DownloadTarget::DownloadTarget(DownloadTarget&& other) noexcept
    : target_(std::move(other.target_)), temp_(std::exchange(other.temp_, {})) {}

DownloadTarget& DownloadTarget::operator=(DownloadTarget&& other) noexcept {
  if (this != &other) {
    // Removes this object's own temporary file before taking the other's, so that file is not left
    // behind.
    discard();
    target_ = std::move(other.target_);
    temp_ = std::exchange(other.temp_, {});
  }
  return *this;
}

DownloadTarget::~DownloadTarget() { discard(); }

Status DownloadTarget::commit() {
  // After a commit or discard temp_ is empty, so a second commit fails with the ENOENT text.
  if (temp_.empty()) return os_failure(ENOENT);
  // O_NOFOLLOW refuses a temporary path that has become a symbolic link; read-only access is
  // enough to sync the file and set its attributes.
  core::UniqueFd fd(::open(temp_.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY));
  if (!fd.valid()) {
    Status failed = os_failure(errno);
    discard();
    return failed;
  }
  core::OsStatus done = core::sync_file(fd.get());
  struct stat old;
  // Attributes are copied only from an existing regular target; a new target keeps the temporary
  // file's own mode.
  if (done && ::stat(target_.c_str(), &old) == 0 && S_ISREG(old.st_mode))
    done = core::copy_attributes(fd.get(), old);
  fd.reset();
  // The temporary file sits in the target's folder, so rename replaces the target in one step and
  // the target is never half written.
  if (done && ::rename(temp_.c_str(), target_.c_str()) != 0) done = core::OsError::last();
  if (!done) {
    discard();
    return done.status();
  }
  // Cleared before anything else can fail, so the destructor never unlinks the path after the
  // rename.
  temp_.clear();
  // The folder is synced so the rename persists; its result is ignored because the file is already
  // in place.
  core::sync_directory(core::directory_of(target_));
  return Status::success();
}

void DownloadTarget::discard() {
  // exchange empties temp_ first, so repeated calls unlink at most once.
  if (!temp_.empty()) (void)::unlink(std::exchange(temp_, {}).c_str());
}

}  // namespace ondrel::shell::common
