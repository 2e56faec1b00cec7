// Where a download is written: a temporary file of ours beside the chosen
// target that replaces it only when complete.
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <set>
#include <string>

#include "shell/common/download_target.h"
#include "tests/unit/temp_dir.h"

namespace ondrel::shell::common {
namespace {

using testing::entries;
using testing::read_file;
using testing::TempDir;
using testing::write_file;

mode_t mode_of(const std::string& path) {
  struct stat meta {};
  ::stat(path.c_str(), &meta);
  return meta.st_mode & 07777;
}

// What the engine does with the destination it was given: writes it anew.
void engine_writes(const DownloadTarget& target, const std::string& content) {
  write_file(target.temp_path(), content);
}

TEST(DownloadTarget, TheTemporaryFileIsNewEmptyAndHiddenBesideTheTarget) {
  TempDir dir;
  write_file(dir / "budget.xlsx", "old");
  auto prepared = DownloadTarget::prepare(dir / "budget.xlsx");
  ASSERT_TRUE(prepared.ok()) << prepared.message();
  const std::string& temp = prepared.value().temp_path();
  EXPECT_EQ(temp.rfind(dir / ".budget.xlsx.", 0), 0u) << temp;
  EXPECT_EQ(read_file(temp), "");
  EXPECT_EQ(read_file(dir / "budget.xlsx"), "old");
  EXPECT_EQ(entries(dir.path()).size(), 2u);

  // Two downloads to the same name never share a temporary file.
  auto second = DownloadTarget::prepare(dir / "budget.xlsx");
  ASSERT_TRUE(second.ok());
  EXPECT_NE(second.value().temp_path(), temp);
}

TEST(DownloadTarget, CommitReplacesTheTargetWholeAndKeepsItsMode) {
  TempDir dir;
  write_file(dir / "budget.xlsx", "old content");
  ::chmod((dir / "budget.xlsx").c_str(), 0640);
  auto prepared = DownloadTarget::prepare(dir / "budget.xlsx");
  ASSERT_TRUE(prepared.ok());
  engine_writes(prepared.value(), "new");
  ASSERT_TRUE(prepared.value().commit().ok());
  EXPECT_EQ(read_file(dir / "budget.xlsx"), "new");
  EXPECT_EQ(mode_of(dir / "budget.xlsx"), 0640u);
  EXPECT_EQ(entries(dir.path()), std::set<std::string>{"budget.xlsx"});
}

TEST(DownloadTarget, CommitCreatesANewTargetAndFollowsALink) {
  TempDir dir;
  auto fresh = DownloadTarget::prepare(dir / "new.txt");
  ASSERT_TRUE(fresh.ok());
  engine_writes(fresh.value(), "fresh");
  ASSERT_TRUE(fresh.value().commit().ok());
  EXPECT_EQ(read_file(dir / "new.txt"), "fresh");

  // The file a link points to is replaced; the link stays a link.
  ASSERT_EQ(::symlink("new.txt", (dir / "link").c_str()), 0);
  auto linked = DownloadTarget::prepare(dir / "link");
  ASSERT_TRUE(linked.ok());
  EXPECT_EQ(linked.value().target(), dir / "new.txt");
  engine_writes(linked.value(), "through the link");
  ASSERT_TRUE(linked.value().commit().ok());
  EXPECT_EQ(read_file(dir / "new.txt"), "through the link");
  struct stat meta {};
  ::lstat((dir / "link").c_str(), &meta);
  EXPECT_TRUE(S_ISLNK(meta.st_mode));
}

TEST(DownloadTarget, DiscardAndDestructionLeaveTheFolderAsItWas) {
  TempDir dir;
  write_file(dir / "keep.txt", "keep");
  {
    auto prepared = DownloadTarget::prepare(dir / "keep.txt");
    ASSERT_TRUE(prepared.ok());
    engine_writes(prepared.value(), "partial");
    prepared.value().discard();
    EXPECT_FALSE(prepared.value().commit().ok());  // nothing left to commit
  }
  {
    auto abandoned = DownloadTarget::prepare(dir / "other.txt");
    ASSERT_TRUE(abandoned.ok());
  }
  EXPECT_EQ(entries(dir.path()), std::set<std::string>{"keep.txt"});
  EXPECT_EQ(read_file(dir / "keep.txt"), "keep");
}

TEST(DownloadTarget, ACommitThatFailsKeepsTheTargetAndRemovesTheTemporaryFile) {
  TempDir dir;
  write_file(dir / "keep.txt", "keep");
  auto prepared = DownloadTarget::prepare(dir / "keep.txt");
  ASSERT_TRUE(prepared.ok());
  // The engine removed its destination (as it does on a failure) and a
  // folder took the name: nothing may be renamed over the target.
  ASSERT_EQ(::unlink(prepared.value().temp_path().c_str()), 0);
  ASSERT_EQ(::mkdir(prepared.value().temp_path().c_str(), 0700), 0);
  EXPECT_FALSE(prepared.value().commit().ok());
  EXPECT_EQ(read_file(dir / "keep.txt"), "keep");
  ::rmdir(prepared.value().temp_path().c_str());
}

TEST(DownloadTarget, RefusedTargetsCreateNothing) {
  TempDir dir;
  ::mkdir((dir / "folder").c_str(), 0700);
  ::mkdir((dir / "locked").c_str(), 0500);
  write_file(dir / "readonly.txt", "mine");
  ::chmod((dir / "readonly.txt").c_str(), 0444);
  const bool root = ::geteuid() == 0;  // root may write anywhere
  struct Case {
    std::string chosen;
    bool refused;
  } cases[] = {
      {dir / "folder", true},
      {dir / "missing/x.txt", true},
      {dir / "locked/x.txt", !root},
      {dir / "readonly.txt", !root},
  };
  for (const Case& c : cases) {
    auto prepared = DownloadTarget::prepare(c.chosen);
    EXPECT_EQ(!prepared.ok(), c.refused) << c.chosen;
    if (!prepared.ok()) {
      EXPECT_NE(prepared.message().find("(os error "), std::string::npos);
    }
  }
  EXPECT_EQ(entries(dir.path()), (std::set<std::string>{"folder", "locked", "readonly.txt"}));
  EXPECT_TRUE(entries(dir / "folder").empty());
  EXPECT_TRUE(entries(dir / "locked").empty());
}

}  // namespace
}  // namespace ondrel::shell::common
