#include "commands/file_rewrite.h"

#include <fcntl.h>
#include <unistd.h>

#include "commands/write_way.h"
#include "core/file_io.h"
#include "core/file_replacement.h"
#include "core/temp_file.h"
#include "core/unique_fd.h"
#include "core/utf8.h"

namespace ondrel::commands {
namespace {

using core::OsError;
using core::OsStatus;
using core::TempFile;
using core::UniqueFd;

// Makes `backup` a flushed copy of the open file `file`, named beside
// `target` only once it is whole, so that a failure while copying leaves
// nothing behind.
OsStatus back_up(int file, TempFile& backup, const std::string& target) {
  OsStatus made = core::copy_contents(file, backup.fd.get());
  if (made) made = core::sync_file(backup.fd.get());
  if (made) made = core::name_temp(backup, target);
  if (!made) {
    if (!backup.path.empty()) (void)::unlink(backup.path.c_str());
    return made;
  }
  // The copy's name is on disk before the file is touched.
  core::sync_directory(core::directory_of(target));
  return {};
}

// Makes the copy's bytes the file's content again.
OsStatus restore(int file, int backup) {
  if (::ftruncate(file, 0) != 0) return OsError::last();
  if (OsStatus copied = core::copy_contents(backup, file); !copied) return copied;
  return core::sync_file(file);
}

}  // namespace

Status rewrite_with_backup(const std::string& path, std::span<const std::uint8_t> bytes) {
  // Read as well as written: the old bytes are copied from it.
  UniqueFd file(::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY));
  if (!file.valid()) return Status::failure(OsError::last().text());
  auto created = core::create_temp_beside(path, 0600);
  if (!created) {
    // A directory that takes no new entry has no room for the copy either.
    if (way_after_refusal(ReplaceStep::kCreate, created.error().code()) == WriteWay::kRewrite)
      return rewrite_without_backup(path, bytes);
    return Status::failure(created.error().text());
  }
  TempFile& backup = created.value();
  if (OsStatus made = back_up(file.get(), backup, path); !made) return made.status();

  OsStatus written = core::rewrite(file.get(), bytes);
  if (!written && !restore(file.get(), backup.fd.get())) {
    // The copy is now the only whole one of the old bytes: it stays.
    return Status::failure(written.error().text() + "; 이전 내용은 " +
                           core::utf8_lossy(backup.path) + "에 남아 있습니다");
  }
  (void)::unlink(backup.path.c_str());
  core::sync_directory(core::directory_of(path));
  return written.status();
}

Status rewrite_without_backup(const std::string& path, std::span<const std::uint8_t> bytes) {
  UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0666));
  if (!fd.valid()) return Status::failure(OsError::last().text());
  return core::write_all(fd.get(), bytes).status();
}

}  // namespace ondrel::commands
