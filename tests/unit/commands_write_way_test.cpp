// Which way a save writes its target, and where it turns when the system
// refuses a step of replacing it.
#include "commands/write_way.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <optional>

namespace ondrel::commands {
namespace {

std::optional<struct stat> existing(mode_t type, nlink_t links) {
  struct stat meta {};
  meta.st_mode = type | 0644;
  meta.st_nlink = links;
  return meta;
}

TEST(WriteWay, RenamesOnlyWhereThatKeepsWhatTheFileIs) {
  const struct {
    std::optional<struct stat> target;
    bool mount_root;
    WriteWay way;
  } cases[] = {
      {std::nullopt, false, WriteWay::kReplace},
      {existing(S_IFREG, 1), false, WriteWay::kReplace},
      {existing(S_IFREG, 2), false, WriteWay::kRewriteWithBackup},
      {existing(S_IFREG, 1), true, WriteWay::kRewriteWithBackup},
      {existing(S_IFCHR, 1), false, WriteWay::kRewrite},
      {existing(S_IFIFO, 1), false, WriteWay::kRewrite},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "nlink " << (c.target ? c.target->st_nlink : 0)
                                      << " mount root " << c.mount_root);
    EXPECT_EQ(first_way(c.target, c.mount_root), c.way);
  }
}

TEST(WriteWay, RefusalsThatLeaveAWayToWriteInPlace) {
  using Way = std::optional<WriteWay>;
  const struct {
    ReplaceStep step;
    int error;
    Way way;
  } cases[] = {
      // No new entry in the directory: no room for a copy either.
      {ReplaceStep::kCreate, EACCES, WriteWay::kRewrite},
      {ReplaceStep::kCreate, EPERM, WriteWay::kRewrite},
      {ReplaceStep::kCreate, ENOSPC, std::nullopt},
      {ReplaceStep::kCreate, EROFS, std::nullopt},
      // The new file was made, so a copy can be made too.
      {ReplaceStep::kRename, EACCES, WriteWay::kRewriteWithBackup},
      {ReplaceStep::kRename, EPERM, WriteWay::kRewriteWithBackup},
      {ReplaceStep::kRename, EBUSY, WriteWay::kRewriteWithBackup},
      {ReplaceStep::kRename, EXDEV, WriteWay::kRewriteWithBackup},
      {ReplaceStep::kRename, EIO, std::nullopt},
      // A failed write is the answer, whatever its cause.
      {ReplaceStep::kFill, ENOSPC, std::nullopt},
      {ReplaceStep::kFill, EACCES, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << "step " << static_cast<int>(c.step) << " errno " << c.error);
    EXPECT_EQ(way_after_refusal(c.step, c.error), c.way);
  }
}

}  // namespace
}  // namespace ondrel::commands
