#include "commands/safe_write.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <optional>

#include "commands/file_rewrite.h"
#include "commands/write_way.h"
#include "core/file_io.h"
#include "core/file_replacement.h"
#include "core/os_error.h"
#include "core/temp_file.h"

namespace ondrel::commands {
namespace {

using core::OsError;
using core::OsStatus;
using core::TempFile;

struct Refusal {
  ReplaceStep step;
  OsError error;
};

// Writes, flushes and names the new file, ready to be renamed over `target`.
OsStatus fill(TempFile& temp, const std::string& target, std::span<const std::uint8_t> bytes,
              const struct stat* old) {
  if (old) {
    if (OsStatus s = core::take_on_attributes(temp.fd.get(), target, *old); !s) return s;
  }
  // rewrite() truncates before it writes, so the kernel judges the set-ID
  // bits just copied as it would on the old file written in place, an empty
  // save included.
  if (OsStatus s = core::rewrite(temp.fd.get(), bytes); !s) return s;
  return core::name_temp(temp, target);
}

// Puts a new file with `bytes` in the place of `target`; on failure the
// target is untouched and nothing is left beside it.
std::optional<Refusal> replace(const std::string& target, std::span<const std::uint8_t> bytes,
                               const struct stat* old) {
  auto created = core::create_temp_beside(target, old ? 0600 : 0666);
  if (!created) return Refusal{ReplaceStep::kCreate, created.error()};
  TempFile& temp = created.value();
  OsStatus filled = fill(temp, target, bytes, old);
  temp.fd.reset();
  if (!filled) {
    if (!temp.path.empty()) (void)::unlink(temp.path.c_str());
    return Refusal{ReplaceStep::kFill, filled.error()};
  }
  if (::rename(temp.path.c_str(), target.c_str()) != 0) {
    Refusal refusal{ReplaceStep::kRename, OsError::last()};
    (void)::unlink(temp.path.c_str());
    return refusal;
  }
  core::sync_directory(core::directory_of(target));
  return std::nullopt;
}

Status write_by(WriteWay way, const std::string& target, std::span<const std::uint8_t> bytes,
                const struct stat* old) {
  switch (way) {
    case WriteWay::kRewrite:
      return rewrite_without_backup(target, bytes);
    case WriteWay::kRewriteWithBackup:
      return rewrite_with_backup(target, bytes);
    case WriteWay::kReplace:
      break;
  }
  auto refused = replace(target, bytes, old);
  if (!refused) return Status::success();
  if (old) {
    if (auto instead = way_after_refusal(refused->step, refused->error.code()))
      return write_by(*instead, target, bytes, old);
  }
  return Status::failure(refused->error.text());
}

}  // namespace

Status write_file_safely(const std::string& path, std::span<const std::uint8_t> bytes) {
  auto found = core::find_target(path);
  if (!found) return Status::failure(found.error().text());
  const std::string& target = found.value().path;
  const auto& existing = found.value().existing;
  // Replacing needs only the directory's permission: a file the user may not
  // write is refused here, as writing it in place would be.
  if (existing && S_ISREG(existing->st_mode)) {
    if (OsStatus writable = core::check_writable(target); !writable) return writable.status();
  }
  const bool mount_root = existing && core::is_mount_root(target);
  return write_by(first_way(existing, mount_root), target, bytes, existing ? &*existing : nullptr);
}

}  // namespace ondrel::commands
