// Saving local files: save_local_file and the atomic replacement under it.
#include <dirent.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "commands/save_file.h"
#include "tests/unit/fake_app.h"
#include "tests/unit/temp_dir.h"

namespace ondrel::commands {
namespace {

using shell::DialogAnswer;
using testing::entries;
using testing::FakeApp;
using testing::read_file;
using testing::TempDir;
using testing::write_file;

constexpr uid_t kNobody = 65534;

// Uses lstat, so a symlink reports its own mode and type rather than its target's; on failure the
// zero-initialised struct is returned unchanged.
struct stat stat_of(const std::string& path) {
  struct stat meta {};
  ::lstat(path.c_str(), &meta);
  return meta;
}

// Returns nullopt when the attribute is absent or unsupported, and also when the value exceeds the
// 4096-byte buffer (getxattr then fails with ERANGE).
std::optional<std::string> xattr_of(const std::string& path, const char* name) {
  char value[4096];
  ssize_t n = ::getxattr(path.c_str(), name, value, sizeof value);
  if (n < 0) return std::nullopt;
  return std::string(value, static_cast<std::size_t>(n));
}

// An access ACL as the kernel stores it in system.posix_acl_access (what
// setfacl writes): version 2, then (tag, permissions, id) per entry.
std::string acl_bytes(
    const std::vector<std::tuple<std::uint16_t, std::uint16_t, std::uint32_t>>& entries) {
  // Each field is appended in host byte order with its exact width: a 4-byte version, then 2 + 2 +
  // 4 bytes per entry, so five entries give 4 + 5 × 8 = 44 bytes.
  std::string bytes;
  auto put = [&](auto value) { bytes.append(reinterpret_cast<const char*>(&value), sizeof value); };
  put(std::uint32_t{2});
  for (auto [tag, permissions, id] : entries) {
    put(tag);
    put(permissions);
    put(id);
  }
  return bytes;
}

// Chooses `path` in the save dialog and saves `base64`; returns the answer
// (the path, "null" or "error: {message}") and fills `log` with stderr.
std::string save_to(const std::string& path, const std::string& base64,
                    std::string* log = nullptr) {
  // A fresh app whose dialog holds exactly one queued answer, so the single save request is
  // answered with `path`.
  FakeApp app;
  app.dialogs_.answers.push_back({DialogAnswer::Kind::kPath, path});
  ::testing::internal::CaptureStderr();
  auto result = save_local_file(app, base64, "name.txt");
  std::string captured = ::testing::internal::GetCapturedStderr();
  if (log) *log = captured;
  if (!result) return "error: " + result.message();
  // A successful result holding an empty optional means the dialog was cancelled.
  return result.value() ? *result.value() : "null";
}

// Runs `body` in a child process (for limits and identities that must not
// touch the test runner) and returns what it returned.
std::string in_child(const std::function<std::string()>& body, bool as_nobody = false,
                     rlim_t file_size_limit = RLIM_INFINITY) {
  int fds[2];
  if (::pipe(fds) != 0) return "pipe failed";
  // The child must end with _exit so it does not run the runner's exit handlers or report test
  // results twice.
  pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    ::signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails with EFBIG instead
    // Soft and hard limits are both set, so the body cannot raise the limit again.
    rlimit limit{file_size_limit, file_size_limit};
    bool ready = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
    // Groups go first, then the gid, then the uid; once the uid is dropped the process may no
    // longer change its groups or gid. Without root the flag is ignored and the body runs as the
    // current user.
    if (as_nobody && ::geteuid() == 0) {
      ready =
          ready && ::setgroups(0, nullptr) == 0 && ::setgid(kNobody) == 0 && ::setuid(kNobody) == 0;
    }
    std::string out = ready ? body() : "child set-up failed";
    (void)!::write(fds[1], out.data(), out.size());
    ::_exit(0);
  }
  ::close(fds[1]);
  std::string out;
  char buf[4096];
  // The pipe is drained before waitpid, so a large output cannot fill the pipe and block both
  // processes; the read ends at EOF once the child's write end closes.
  for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) out.append(buf, n);
  ::close(fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  // A child killed by a signal (for example SIGXFSZ if it were not ignored) yields "child died"
  // instead of its partial output.
  return WIFEXITED(status) ? out : "child died";
}

// No answer is queued, so the dialog cancels; the undecodable data then causes no error and no
// log, which shows the dialog runs before any decoding.
TEST(SaveLocalFile, CancelAnswersNullWithoutLookingAtTheData) {
  FakeApp app;
  ::testing::internal::CaptureStderr();
  // An empty suggested name is passed through as empty, not replaced by a default.
  auto result = save_local_file(app, "not base64 at all\n", "");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  ASSERT_TRUE(result) << result.message();
  EXPECT_FALSE(result.value().has_value());
  ASSERT_EQ(app.dialogs_.save_requests.size(), 1u);
  EXPECT_EQ(app.dialogs_.save_requests[0].suggested_name, "");
}

TEST(SaveLocalFile, SuggestedNameReachesTheDialogUnchanged) {
  FakeApp app;
  (void)save_local_file(app, "", " 보고서 .hwp");
  ASSERT_EQ(app.dialogs_.save_requests.size(), 1u);
  EXPECT_EQ(app.dialogs_.save_requests[0].suggested_name, " 보고서 .hwp");
}

// Each bad input is tried against an existing file and a new name; neither may gain a temporary
// file, lose its bytes or produce a log line.
TEST(SaveLocalFile, DataThatDoesNotDecodeTouchesNothing) {
  TempDir dir;
  write_file(dir / "old.txt", "old");
  struct Case {
    std::string base64, reason;
  } cases[] = {
      {"QQ", "Invalid padding"},
      {"Q", "Invalid input length: 1"},
      {"QUJD\nREVG", "Invalid symbol 10, offset 4."},
      {"-_8=", "Invalid symbol 45, offset 0."},
      {"QR==", "Invalid last symbol 82, offset 1."},
  };
  for (const Case& c : cases) {
    // Each case saves to an existing file and to a name that does not exist yet.
    for (std::string target : {dir / "old.txt", dir / "new.txt"}) {
      std::string log;
      EXPECT_EQ(save_to(target, c.base64, &log), "error: 데이터를 해독할 수 없습니다: " + c.reason);
      EXPECT_EQ(log, "");
    }
    EXPECT_EQ(read_file(dir / "old.txt"), "old");
    // Checked after every case, so a stray file from any single case is caught.
    EXPECT_EQ(entries(dir.path()), std::set<std::string>{"old.txt"});
  }
}

// A URI answer that is not a file URL yields an error rather than a path.
TEST(SaveLocalFile, UrlWithoutALocalPathIsRefused) {
  FakeApp app;
  app.dialogs_.answers.push_back({DialogAnswer::Kind::kUri, "smb://server/share/a.txt"});
  auto result = save_local_file(app, "YWJj", "a.txt");
  ASSERT_FALSE(result);
  EXPECT_EQ(result.message(), "경로를 확인할 수 없습니다: URL is not a valid path");
}

TEST(SaveLocalFile, NewFileGetsTheUmaskModeAndTheAnswerIsItsPath) {
  TempDir dir;
  // The umask is restored right after the save so other tests see the original; with 027 a new
  // file gets 0666 & ~027 = 0640.
  mode_t previous = ::umask(027);
  std::string log;
  std::string answer = save_to(dir / "new.txt", "YWJj", &log);
  ::umask(previous);
  EXPECT_EQ(answer, dir / "new.txt");
  EXPECT_EQ(log, "[ondrel] save_local_file: " + (dir / "new.txt") + "\n");
  EXPECT_EQ(read_file(dir / "new.txt"), "abc");
  EXPECT_EQ(stat_of(dir / "new.txt").st_mode & 07777, 0640u);
  EXPECT_EQ(entries(dir.path()), std::set<std::string>{"new.txt"});
}

TEST(SaveLocalFile, FileUrlIsConvertedAndNonUtf8PathsAnsweredLossily) {
  TempDir dir;
  FakeApp app;
  // %FF percent-decodes to the single byte 0xFF, which is not valid UTF-8.
  app.dialogs_.answers.push_back({DialogAnswer::Kind::kUri, "file://" + dir.path() + "/b%FF.txt"});
  ::testing::internal::CaptureStderr();
  auto result = save_local_file(app, "eHl6", "b.txt");
  std::string log = ::testing::internal::GetCapturedStderr();
  ASSERT_TRUE(result) << result.message();
  // The answer and the log replace the invalid byte with U+FFFD, while the file on disk keeps the
  // raw 0xFF name.
  EXPECT_EQ(*result.value(), dir / "b\uFFFD.txt");
  EXPECT_EQ(log, "[ondrel] save_local_file: " + (dir / "b\uFFFD.txt") + "\n");
  EXPECT_EQ(read_file(dir / "b\xff.txt"), "xyz");
}

// A single-link regular file is replaced by a new inode renamed over it, which must inherit the
// old mode and leave no temporary sibling.
TEST(SaveLocalFile, ReplacesAWholeFileKeepingItsModeWithNothingLeftBeside) {
  TempDir dir;
  write_file(dir / "doc.txt", "a much longer old content");
  ::chmod((dir / "doc.txt").c_str(), 0604);
  ino_t old_inode = stat_of(dir / "doc.txt").st_ino;

  EXPECT_EQ(save_to(dir / "doc.txt", "YWJj"), dir / "doc.txt");
  EXPECT_EQ(read_file(dir / "doc.txt"), "abc");
  EXPECT_EQ(stat_of(dir / "doc.txt").st_mode & 07777, 0604u);
  EXPECT_NE(stat_of(dir / "doc.txt").st_ino, old_inode);  // a new file took its place
  EXPECT_EQ(entries(dir.path()), std::set<std::string>{"doc.txt"});

  // Empty base64 decodes to zero bytes and still replaces the file, truncating it to size 0.
  EXPECT_EQ(save_to(dir / "doc.txt", ""), dir / "doc.txt");
  EXPECT_EQ(stat_of(dir / "doc.txt").st_size, 0);
}

TEST(SaveLocalFile, SavingThroughLinksReplacesTheFileTheyPointTo) {
  TempDir dir;
  ::mkdir((dir / "sub").c_str(), 0755);
  write_file(dir / "real.txt", "old");
  ::chmod((dir / "real.txt").c_str(), 0600);
  // The relative target resolves against sub/, so sub/link points at dir/real.txt; chain adds a
  // second hop through an absolute link.
  ASSERT_EQ(::symlink("../real.txt", (dir / "sub/link").c_str()), 0);
  ASSERT_EQ(::symlink(std::string(dir / "sub/link").c_str(), (dir / "chain").c_str()), 0);

  // The answer is the path the user chose, not the resolved target, and both links must remain
  // links afterwards.
  EXPECT_EQ(save_to(dir / "chain", "YWJj"), dir / "chain");
  EXPECT_EQ(read_file(dir / "real.txt"), "abc");
  EXPECT_EQ(stat_of(dir / "real.txt").st_mode & 07777, 0600u);
  EXPECT_TRUE(S_ISLNK(stat_of(dir / "chain").st_mode));
  EXPECT_TRUE(S_ISLNK(stat_of(dir / "sub/link").st_mode));
  EXPECT_EQ(std::filesystem::read_symlink(dir / "sub/link"), "../real.txt");
  EXPECT_EQ(entries(dir.path()), (std::set<std::string>{"chain", "real.txt", "sub"}));
  EXPECT_EQ(entries(dir / "sub"), std::set<std::string>{"link"});

  // A dangling link creates its target, resolved relative to the link's directory.
  ASSERT_EQ(::symlink("made.txt", (dir / "dangling").c_str()), 0);
  EXPECT_EQ(save_to(dir / "dangling", "eHl6"), dir / "dangling");
  EXPECT_EQ(read_file(dir / "made.txt"), "xyz");
  EXPECT_TRUE(S_ISLNK(stat_of(dir / "dangling").st_mode));
}

TEST(SaveLocalFile, ExtendedAttributesAndTheAclStayWithTheFile) {
  TempDir dir;
  const std::string doc = dir / "doc.txt";
  write_file(doc, "old");
  constexpr std::uint32_t kNone = 0xFFFFFFFF;
  // user::rw-, user:nobody:r--, group::r--, mask::r--, other::---
  const std::string acl = acl_bytes(
      {{0x01, 6, kNone}, {0x02, 4, kNobody}, {0x04, 4, kNone}, {0x10, 4, kNone}, {0x20, 0, kNone}});
  // The test is skipped on filesystems without user xattrs or POSIX ACLs.
  if (::setxattr(doc.c_str(), "user.origin", "scanner", 7, 0) != 0 ||
      ::setxattr(doc.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0) != 0)
    GTEST_SKIP() << "no user attributes or ACLs here: " << std::strerror(errno);
  // The ACL is read back rather than compared to `acl`, because the kernel may store it in a
  // normalised form.
  const auto acl_before = xattr_of(doc, "system.posix_acl_access");
  const mode_t mode_before = stat_of(doc).st_mode & 07777;

  EXPECT_EQ(save_to(doc, "YWJj"), doc);
  EXPECT_EQ(read_file(doc), "abc");
  EXPECT_EQ(xattr_of(doc, "user.origin"), "scanner");
  EXPECT_EQ(xattr_of(doc, "system.posix_acl_access"), acl_before);
  // Setting an ACL also rewrites the group mode bits from the mask, so the mode is compared
  // against what it was after the ACL was set.
  EXPECT_EQ(stat_of(doc).st_mode & 07777, mode_before);
  EXPECT_EQ(entries(dir.path()), std::set<std::string>{"doc.txt"});
}

TEST(SaveLocalFile, SetIdBitsStayExactlyWhereWritingInPlaceKeepsThem) {
  // The kernel drops them when a writer without CAP_FSETID writes a file; a
  // twin written in place shows what it does with the saved file's mode.
  for (bool as_nobody : {false, true}) {
    SCOPED_TRACE(as_nobody ? "as nobody" : "as this user");
    // Running as nobody needs root to switch users; otherwise that round is skipped.
    if (as_nobody && ::geteuid() != 0) continue;
    TempDir dir;
    ::chmod(dir.path().c_str(), 0777);
    const std::string doc = dir / "tool", twin = dir / "twin";
    for (const std::string& path : {doc, twin}) {
      write_file(path, "old");
      if (as_nobody) ::chown(path.c_str(), kNobody, kNobody);
      ::chmod(path.c_str(), 06755);
    }
    // Both writes happen in the same child and identity, so the twin's resulting mode is the
    // kernel's verdict for an in-place write by that writer.
    std::string answer = in_child(
        [&] {
          write_file(twin, "abc");
          return save_to(doc, "YWJj");
        },
        as_nobody);
    EXPECT_EQ(answer, doc);
    EXPECT_EQ(read_file(doc), "abc");
    EXPECT_EQ(stat_of(doc).st_mode & 07777, stat_of(twin).st_mode & 07777);
  }
}

// A second hard link forces an in-place write, since renaming a new file over one name would split
// the two names apart.
TEST(SaveLocalFile, HardLinkedFileIsWrittenInPlaceSoEveryNameShowsTheNewBytes) {
  TempDir dir;
  write_file(dir / "doc.txt", "a much longer old content");
  ASSERT_EQ(::link((dir / "doc.txt").c_str(), (dir / "other name").c_str()), 0);
  const ino_t inode = stat_of(dir / "doc.txt").st_ino;

  EXPECT_EQ(save_to(dir / "doc.txt", "YWJj"), dir / "doc.txt");
  EXPECT_EQ(read_file(dir / "doc.txt"), "abc");
  EXPECT_EQ(read_file(dir / "other name"), "abc");
  EXPECT_EQ(stat_of(dir / "doc.txt").st_ino, inode);
  // The link count stays 2, so no name was detached from the inode.
  EXPECT_EQ(stat_of(dir / "doc.txt").st_nlink, 2u);
  EXPECT_EQ(entries(dir.path()), (std::set<std::string>{"doc.txt", "other name"}));
}

TEST(SaveLocalFile, BindMountedFileIsWrittenInPlace) {
  TempDir dir;
  write_file(dir / "source.txt", "old content");
  write_file(dir / "doc.txt", "");
  // Mounted in a child's own mount namespace, gone with it.
  std::string answer = in_child([&]() -> std::string {
    // Making / recursively private keeps the bind mount from propagating to the runner's
    // namespace; without privilege the test is skipped.
    if (::unshare(CLONE_NEWNS) != 0 ||
        ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount((dir / "source.txt").c_str(), (dir / "doc.txt").c_str(), nullptr, MS_BIND,
                nullptr) != 0)
      return "no mounts here";
    // Renaming over a mount point fails, so the save must write through the mount into source.txt.
    std::string saved = save_to(dir / "doc.txt", "YWJj");
    return saved + " | " + read_file(dir / "doc.txt");
  });
  if (answer == "no mounts here") GTEST_SKIP() << answer;
  EXPECT_EQ(answer, dir / "doc.txt" + " | abc");
  EXPECT_EQ(read_file(dir / "source.txt"), "abc");
  EXPECT_EQ(entries(dir.path()), (std::set<std::string>{"doc.txt", "source.txt"}));
}

TEST(SaveLocalFile, AFailedWriteInPlaceLeavesTheOldBytesAndNothingBeside) {
  // A file size limit of 8 bytes. The copy of 6 old bytes is made; the new
  // bytes fail half-way and the old ones are put back.
  TempDir dir;
  // The hard link forces the in-place path that keeps a copy of the old bytes.
  write_file(dir / "doc.txt", "old!!!");
  ASSERT_EQ(::link((dir / "doc.txt").c_str(), (dir / "link").c_str()), 0);
  std::string answer =
      in_child([&] { return save_to(dir / "doc.txt", "QUJDREVGR0hJSktMTU5PUA=="); }, false, 8);
  // Error 27 is EFBIG; SIGXFSZ is ignored in the child, so the write fails instead of killing the
  // process.
  EXPECT_EQ(answer, "error: 파일을 저장할 수 없습니다: File too large (os error 27)");
  EXPECT_EQ(read_file(dir / "doc.txt"), "old!!!");
  // The restore happened in place, so the other name sees the old bytes too.
  EXPECT_EQ(read_file(dir / "link"), "old!!!");
  EXPECT_EQ(entries(dir.path()), (std::set<std::string>{"doc.txt", "link"}));

  // 20 old bytes: the copy itself fails, before the file is touched.
  write_file(dir / "doc.txt", "twenty old bytes....");
  // The 20-byte backup copy exceeds the 8-byte limit itself, so the save stops before the target
  // is opened for writing.
  answer = in_child([&] { return save_to(dir / "doc.txt", "YWJj"); }, false, 8);
  EXPECT_EQ(answer, "error: 파일을 저장할 수 없습니다: File too large (os error 27)");
  EXPECT_EQ(read_file(dir / "link"), "twenty old bytes....");
  EXPECT_EQ(entries(dir.path()), (std::set<std::string>{"doc.txt", "link"}));
}

TEST(SaveLocalFile, TargetsThatAreNoFileFailWithTheSystemsText) {
  TempDir dir;
  ::mkdir((dir / "folder").c_str(), 0755);
  ::symlink("loop", (dir / "loop").c_str());
  EXPECT_EQ(save_to(dir / "folder", "YWJj"),
            "error: 파일을 저장할 수 없습니다: Is a directory (os error 21)");
  EXPECT_EQ(save_to(dir / "missing/a.txt", "YWJj"),
            "error: 파일을 저장할 수 없습니다: No such file or directory (os error 2)");
  EXPECT_EQ(save_to(dir / "loop", "YWJj"),
            "error: 파일을 저장할 수 없습니다: Too many levels of symbolic links (os error 40)");
}

// Without a second link this takes the replacement path: the temporary file's write fails, the
// temporary file is removed, and the original is never touched.
TEST(SaveLocalFile, AWriteThatFailsLeavesTheOldFileAndNoTemporaryFile) {
  TempDir dir;
  const std::string original = "the user's original document, longer than the limit";
  write_file(dir / "doc.txt", original);
  // A file size limit of 8 bytes: the first write is cut short, the next fails.
  std::string answer =
      in_child([&] { return save_to(dir / "doc.txt", "QUJDREVGR0hJSktMTU5PUA=="); }, false, 8);
  EXPECT_EQ(answer, "error: 파일을 저장할 수 없습니다: File too large (os error 27)");
  EXPECT_EQ(read_file(dir / "doc.txt"), original);
  EXPECT_EQ(entries(dir.path()), std::set<std::string>{"doc.txt"});

  // A new name also leaves nothing behind when its write fails.
  answer = in_child([&] { return save_to(dir / "new.txt", "QUJDREVGR0hJSktMTU5PUA=="); }, false, 8);
  EXPECT_EQ(answer, "error: 파일을 저장할 수 없습니다: File too large (os error 27)");
  EXPECT_EQ(entries(dir.path()), std::set<std::string>{"doc.txt"});
}

// Permission cases run in a child as an ordinary user: root is not refused.
class SavePermissionsTest : public ::testing::Test {
 protected:
  // The folder belongs to the runner, so the nobody child is never its owner; each test then
  // narrows the mode it needs.
  void SetUp() override {
    ::chmod(dir.path().c_str(), 0777);
    ::chown(dir.path().c_str(), ::geteuid(), ::getegid());
  }
  std::string save_as_user(const std::string& path) {
    // When the runner is not root, as_nobody has no effect and the child runs as the current user.
    return in_child([&] { return save_to(path, "YWJj"); }, /*as_nobody=*/true);
  }
  TempDir dir;
};

TEST_F(SavePermissionsTest, FolderWithoutWritePermissionRefusesANewFile) {
  ::chmod(dir.path().c_str(), 0555);
  EXPECT_EQ(save_as_user(dir / "new.txt"),
            "error: 파일을 저장할 수 없습니다: Permission denied (os error 13)");
  EXPECT_TRUE(entries(dir.path()).empty());
}

TEST_F(SavePermissionsTest, FolderWithoutWritePermissionStillTakesAWritableFileInPlace) {
  write_file(dir / "doc.txt", "old content");
  write_file(dir / "linked.txt", "old content");
  ASSERT_EQ(::link((dir / "linked.txt").c_str(), (dir / "link").c_str()), 0);
  ::chmod(dir.path().c_str(), 0555);
  // Both a single-link file and a hard-linked file must fall back to an in-place write when no
  // temporary file can be made beside them.
  for (const std::string name : {"doc.txt", "linked.txt"}) {
    ::chmod((dir / name).c_str(), 0666);
    const ino_t inode = stat_of(dir / name).st_ino;
    EXPECT_EQ(save_as_user(dir / name), dir / name);
    EXPECT_EQ(read_file(dir / name), "abc");
    // An unchanged inode shows the file was written in place.
    EXPECT_EQ(stat_of(dir / name).st_ino, inode);
  }
  EXPECT_EQ(read_file(dir / "link"), "abc");
}

// The folder is writable, so a replacement by rename would succeed; the file's own read-only mode
// must still refuse the save.
TEST_F(SavePermissionsTest, ReadOnlyFileIsNotReplacedBehindTheUsersBack) {
  write_file(dir / "doc.txt", "old content");
  ::chmod((dir / "doc.txt").c_str(), 0444);
  EXPECT_EQ(save_as_user(dir / "doc.txt"),
            "error: 파일을 저장할 수 없습니다: Permission denied (os error 13)");
  EXPECT_EQ(read_file(dir / "doc.txt"), "old content");
  EXPECT_EQ(entries(dir.path()), std::set<std::string>{"doc.txt"});
}

TEST_F(SavePermissionsTest, StickyFolderFallsBackToWritingAnothersFileInPlace) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs a second user: run as root";
  // Like /tmp: anyone may add files but replace only their own.
  ::chmod(dir.path().c_str(), 01777);
  write_file(dir / "shared.txt", "old content");
  ::chmod((dir / "shared.txt").c_str(), 0666);
  EXPECT_EQ(save_as_user(dir / "shared.txt"), dir / "shared.txt");
  EXPECT_EQ(read_file(dir / "shared.txt"), "abc");
  // The owner stays root, which a rename of nobody's temporary file would have changed.
  EXPECT_EQ(stat_of(dir / "shared.txt").st_uid, 0u);
  EXPECT_EQ(entries(dir.path()), std::set<std::string>{"shared.txt"});
}

// A replacement made by root is created as root, so it must be chowned back to the old owner and
// group.
TEST(SaveLocalFile, ReplacingKeepsTheOwnerWhereTheSystemAllows) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root may give files away";
  TempDir dir;
  write_file(dir / "theirs.txt", "old");
  ::chown((dir / "theirs.txt").c_str(), kNobody, kNobody);
  EXPECT_EQ(save_to(dir / "theirs.txt", "YWJj"), dir / "theirs.txt");
  EXPECT_EQ(stat_of(dir / "theirs.txt").st_uid, kNobody);
  EXPECT_EQ(stat_of(dir / "theirs.txt").st_gid, kNobody);
}

}  // namespace
}  // namespace ondrel::commands
