#pragma once

#include <sys/stat.h>

#include <optional>

namespace ondrel::commands {

// How a save puts its bytes into the file the user chose.
enum class WriteWay {
  // A new file is filled and flushed beside the target and renamed over it:
  // the target is the old file or the whole new one, whatever happens.
  kReplace,
  // The file itself is truncated and written, after a flushed copy of its
  // old bytes was made beside it; a write that fails puts them back.
  kRewriteWithBackup,
  // The file itself is truncated and written, with no copy.
  kRewrite,
};

// The way for a target, from what stands there now (nullopt: nothing yet)
// and whether it is the root of a mount. Replacing by a rename would change
// what some files are: other hard links would keep the old bytes, and a
// mount's root cannot be renamed over at all; those are rewritten instead.
// So is what is no regular file (a device, say), where there is nothing to
// copy.
WriteWay first_way(const std::optional<struct stat>& existing, bool mount_root);

// The steps of replacing an existing file.
enum class ReplaceStep { kCreate, kFill, kRename };

// The way to take when the system refuses `step` of replacing an existing
// file with `error`; nullopt when that failure is the save's answer.
std::optional<WriteWay> way_after_refusal(ReplaceStep step, int error);

}  // namespace ondrel::commands
