// Reading local files: load_opened_file, open_local_file, read_local_file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <string>

#include "commands/local_files.h"
#include "commands/opened_file.h"
#include "core/base64.h"
#include "tests/unit/fake_app.h"
#include "tests/unit/temp_dir.h"

namespace ondrel::commands {
namespace {

using shell::DialogAnswer;
using testing::FakeApp;
using testing::TempDir;
using testing::write_file;

constexpr char kNotAFile[] = "파일이 아닙니다.";
constexpr char kTooLarge[] = "파일이 너무 큽니다. 최대 50MB까지 열 수 있습니다.";
const std::string kNoSuchFile = "파일을 열 수 없습니다: No such file or directory (os error 2)";

void make_sparse(const std::string& path, off_t size) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::ftruncate(fd, size), 0);
  ::close(fd);
}

class LoadOpenedFileTest : public ::testing::Test {
 protected:
  TempDir dir;
};

TEST_F(LoadOpenedFileTest, ReadsContentAndNamesTheFinalComponent) {
  write_file(dir / "문서.txt", "hello");
  auto file = load_opened_file(dir / "문서.txt");
  ASSERT_TRUE(file) << file.message();
  EXPECT_EQ(file.value().name, "문서.txt");
  EXPECT_EQ(file.value().size, 5u);
  EXPECT_EQ(file.value().base64, "aGVsbG8=");
}

TEST_F(LoadOpenedFileTest, EmptyFileGivesEmptyText) {
  write_file(dir / "empty", "");
  auto file = load_opened_file(dir / "empty");
  ASSERT_TRUE(file) << file.message();
  EXPECT_EQ(file.value().size, 0u);
  EXPECT_EQ(file.value().base64, "");
}

TEST_F(LoadOpenedFileTest, TextOfALargeFileMatchesItsBytesAcrossEveryRead) {
  // Sizes around the reader's chunks (192 KiB) and each padding case.
  for (const std::size_t size : {196'607u, 196'608u, 196'609u, 1'000'001u, 1'000'002u}) {
    std::string bytes(size, '\0');
    std::uint32_t state = 2463534242u;
    for (char& byte : bytes) {
      state ^= state << 13, state ^= state >> 17, state ^= state << 5;
      byte = static_cast<char>(state);
    }
    write_file(dir / "data.bin", bytes);
    auto file = load_opened_file(dir / "data.bin");
    ASSERT_TRUE(file) << file.message();
    EXPECT_EQ(file.value().size, size);
    const auto* raw = reinterpret_cast<const std::uint8_t*>(bytes.data());
    EXPECT_EQ(file.value().base64, core::base64_encode({raw, size})) << size;
  }
}

TEST_F(LoadOpenedFileTest, AcceptsExactlyTheLimit) {
  make_sparse(dir / "limit.bin", 52'428'800);
  auto file = load_opened_file(dir / "limit.bin");
  ASSERT_TRUE(file) << file.message();
  EXPECT_EQ(file.value().size, 52'428'800u);
  ASSERT_EQ(file.value().base64.size(), 69'905'068u);  // 4 * ceil(n / 3)
  EXPECT_EQ(file.value().base64.substr(0, 8), "AAAAAAAA");
  EXPECT_EQ(file.value().base64.substr(file.value().base64.size() - 4), "AAA=");  // n % 3 == 2
}

TEST_F(LoadOpenedFileTest, RefusesOneByteOverTheLimitWithoutReading) {
  make_sparse(dir / "big.bin", 52'428'801);
  ::chmod((dir / "big.bin").c_str(), 0);  // would fail a read by anyone but root
  auto file = load_opened_file(dir / "big.bin");
  ASSERT_FALSE(file);
  EXPECT_EQ(file.message(), kTooLarge);
}

TEST_F(LoadOpenedFileTest, FollowsLinksButKeepsTheLinksName) {
  write_file(dir / "target.txt", "abc");
  ASSERT_EQ(::symlink("target.txt", (dir / "link.hwp").c_str()), 0);
  auto file = load_opened_file(dir / "link.hwp");
  ASSERT_TRUE(file) << file.message();
  EXPECT_EQ(file.value().name, "link.hwp");
  EXPECT_EQ(file.value().base64, "YWJj");
}

TEST_F(LoadOpenedFileTest, NonUtf8NameIsShownWithReplacementCharacters) {
  write_file(dir / "a\xff\xfe.txt", "x");
  auto file = load_opened_file(dir / "a\xff\xfe.txt");
  ASSERT_TRUE(file) << file.message();
  EXPECT_EQ(file.value().name, "a\uFFFD\uFFFD.txt");
}

TEST_F(LoadOpenedFileTest, Failures) {
  ::mkdir((dir / "folder").c_str(), 0755);
  ::mkfifo((dir / "fifo").c_str(), 0644);  // opening it for reading would hang
  ::symlink("missing", (dir / "dangling").c_str());
  struct Case {
    std::string path;
    std::string message;
  } cases[] = {
      {dir / "folder", kNotAFile},
      {dir / "fifo", kNotAFile},
      {"/dev/null", kNotAFile},
      {dir / "dangling", kNoSuchFile},
      {dir / "missing", kNoSuchFile},
      {std::string(dir / "x") + std::string(1, '\0') + "y",
       "파일을 열 수 없습니다: Invalid argument (os error 22)"},
      // A regular file whose reading fails: offset 0 of the own memory is unmapped.
      {"/proc/self/mem", "파일을 읽을 수 없습니다: Input/output error (os error 5)"},
  };
  for (const Case& c : cases) {
    auto file = load_opened_file(c.path);
    ASSERT_FALSE(file) << c.path;
    EXPECT_EQ(file.message(), c.message) << c.path;
  }
}

TEST_F(LoadOpenedFileTest, SizeIsWhatWasReadNotWhatStatSaid) {
  // /proc files report length 0 but have content: read to the end.
  auto file = load_opened_file("/proc/self/status");
  ASSERT_TRUE(file) << file.message();
  EXPECT_GT(file.value().size, 0u);
  EXPECT_EQ(file.value().base64.size(), 4 * ((file.value().size + 2) / 3));
}

TEST(OpenedFileJson, IsCompactInFieldOrderWithTheNameEscaped) {
  OpenedFile file{"a\"b\\c\n\x01.txt", 18'446'744'073'709'551'615u, "YWJj"};
  EXPECT_EQ(to_json(file),
            "{\"name\":\"a\\\"b\\\\c\\n\\u0001.txt\",\"size\":18446744073709551615,"
            "\"base64\":\"YWJj\"}");
  EXPECT_EQ(to_json(OpenedFile{"빈", 0, ""}), "{\"name\":\"빈\",\"size\":0,\"base64\":\"\"}");
}

TEST_F(LoadOpenedFileTest, MovedIntoItsAnswerGivesTheSameText) {
  // A loaded file leaves room for the answer around its text; a file made
  // by hand has none. Both must give the text of the copying form.
  write_file(dir / "a\"b.txt", std::string(5000, 'x'));
  auto loaded = load_opened_file(dir / "a\"b.txt");
  ASSERT_TRUE(loaded) << loaded.message();
  const std::string loaded_text = to_json(loaded.value());
  EXPECT_EQ(to_json(std::move(loaded.value())), loaded_text);

  OpenedFile plain{"\x01", 3, "YWJj"};
  const std::string plain_text = to_json(plain);
  EXPECT_EQ(to_json(std::move(plain)), plain_text);
}

class OpenLocalFileTest : public ::testing::Test {
 protected:
  void answer(DialogAnswer::Kind kind, std::string value) {
    app.dialogs_.answers.push_back({kind, std::move(value)});
  }
  // Runs the command and returns what it wrote to standard error.
  std::string run(const std::vector<std::string>& filters) {
    ::testing::internal::CaptureStderr();
    result.emplace(open_local_file(app, filters));
    return ::testing::internal::GetCapturedStderr();
  }

  TempDir dir;
  FakeApp app;
  std::optional<Result<std::optional<OpenedFile>>> result;
};

TEST_F(OpenLocalFileTest, NoExtensionsMeansNoFilterAndCancelAnswersNothing) {
  EXPECT_EQ(run({}), "");  // a cancel is not logged
  ASSERT_TRUE(*result);
  EXPECT_FALSE(result->value().has_value());
  ASSERT_EQ(app.dialogs_.open_requests.size(), 1u);
  EXPECT_TRUE(app.dialogs_.open_requests[0].filters.empty());
}

TEST_F(OpenLocalFileTest, ExtensionsBecomeOneFilterInTheirOrder) {
  run({"hwp", ".docx", ""});
  ASSERT_EQ(app.dialogs_.open_requests.size(), 1u);
  const auto& filters = app.dialogs_.open_requests[0].filters;
  ASSERT_EQ(filters.size(), 1u);
  EXPECT_EQ(filters[0].name, "지원하는 파일");
  EXPECT_EQ(filters[0].extensions, (std::vector<std::string>{"hwp", ".docx", ""}));
}

TEST_F(OpenLocalFileTest, ReadsTheChosenPathAndLogsIt) {
  write_file(dir / "a.txt", "abc");
  answer(DialogAnswer::Kind::kPath, dir / "a.txt");
  EXPECT_EQ(run({"txt"}), "[ondrel] open_local_file: " + (dir / "a.txt") + "\n");
  ASSERT_TRUE(*result) << result->message();
  ASSERT_TRUE(result->value().has_value());
  EXPECT_EQ(result->value()->name, "a.txt");
  EXPECT_EQ(result->value()->base64, "YWJj");
}

TEST_F(OpenLocalFileTest, ConvertsAFileUrl) {
  write_file(dir / "a b.txt", "abc");
  answer(DialogAnswer::Kind::kUri, "file://" + dir.path() + "/a%20b.txt");
  EXPECT_EQ(run({}), "[ondrel] open_local_file: " + (dir / "a b.txt") + "\n");
  ASSERT_TRUE(*result) << result->message();
  EXPECT_EQ(result->value()->name, "a b.txt");
}

TEST_F(OpenLocalFileTest, UrlsWithoutALocalPathAreRefusedUnlogged) {
  for (std::string url : {"file://server/share/a.txt", "sftp:///etc/hostname", "trash:///a.txt"}) {
    answer(DialogAnswer::Kind::kUri, url);
    EXPECT_EQ(run({}), "") << url;
    ASSERT_FALSE(*result) << url;
    EXPECT_EQ(result->message(), "경로를 확인할 수 없습니다: URL is not a valid path");
  }
}

TEST_F(OpenLocalFileTest, LogsBeforeAReadThatFailsAndShowsBadBytesReplaced) {
  std::string path = dir / "gone\xff.txt";
  answer(DialogAnswer::Kind::kPath, path);
  EXPECT_EQ(run({}), "[ondrel] open_local_file: " + (dir / "gone\uFFFD.txt") + "\n");
  ASSERT_FALSE(*result);
  EXPECT_EQ(result->message(), kNoSuchFile);
}

TEST_F(OpenLocalFileTest, ADialogThatCannotBeShownIsAFailure) {
  answer(DialogAnswer::Kind::kFailed, "파일 대화 상자를 열 수 없습니다: no portal");
  EXPECT_EQ(run({}), "");
  ASSERT_FALSE(*result);
  EXPECT_EQ(result->message(), "파일 대화 상자를 열 수 없습니다: no portal");
}

TEST(ReadLocalFile, LogsThePathAsSentAndReadsIt) {
  TempDir dir;
  write_file(dir / "r.txt", "xyz");
  ::testing::internal::CaptureStderr();
  auto file = read_local_file(dir / "r.txt");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "[ondrel] read_local_file: " + (dir / "r.txt") + "\n");
  ASSERT_TRUE(file) << file.message();
  EXPECT_EQ(file.value().base64, "eHl6");

  ::testing::internal::CaptureStderr();
  auto missing = read_local_file(dir / "nope");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "[ondrel] read_local_file: " + (dir / "nope") + "\n");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.message(), kNoSuchFile);
}

}  // namespace
}  // namespace ondrel::commands
