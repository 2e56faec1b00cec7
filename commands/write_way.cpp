#include "commands/write_way.h"

#include <cerrno>

namespace ondrel::commands {

WriteWay first_way(const std::optional<struct stat>& existing, bool mount_root) {
  if (!existing) return WriteWay::kReplace;
  if (!S_ISREG(existing->st_mode)) return WriteWay::kRewrite;
  if (existing->st_nlink > 1 || mount_root) return WriteWay::kRewriteWithBackup;
  return WriteWay::kReplace;
}

std::optional<WriteWay> way_after_refusal(ReplaceStep step, int error) {
  const bool not_permitted = error == EACCES || error == EPERM;
  switch (step) {
    case ReplaceStep::kCreate:
      // The directory takes no new entry, so there is no room for a copy
      // either; the file itself may still be the user's to write.
      if (not_permitted) return WriteWay::kRewrite;
      return std::nullopt;
    case ReplaceStep::kRename:
      // A sticky directory lets us add our file but not replace another
      // user's; a mount's root (EBUSY), or one across file systems (EXDEV),
      // cannot be renamed over.
      if (not_permitted || error == EBUSY || error == EXDEV) return WriteWay::kRewriteWithBackup;
      return std::nullopt;
    case ReplaceStep::kFill:
      return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace ondrel::commands
