/*
 * Tests documents_on_command_line and initial_pending_document on a real scratch directory, which
 * is made the working directory for each test so relative arguments resolve there. Dash arguments,
 * empty arguments, non-UTF-8 names, directories and missing paths are skipped. Regular files are
 * returned in the order and spelling they were given, and the first of them becomes the pending
 * document.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "app/command_line.h"

namespace fs = std::filesystem;
using ondrel::app::documents_on_command_line;
using ondrel::app::initial_pending_document;

class CommandLineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id in the name keeps test processes running at the same time apart.
    dir_ = fs::temp_directory_path() / ("ondrel-cl-" + std::to_string(::getpid()));
    fs::create_directories(dir_ / "folder");
    std::ofstream(dir_ / "a.txt") << "a";
    std::ofstream(dir_ / "b.txt") << "b";
    // A link to a.txt, for the test that checks a link is not resolved.
    fs::create_symlink(dir_ / "a.txt", dir_ / "link.txt");
    // The old working directory is kept so TearDown can return to it before removing the
    // directory.
    old_cwd_ = fs::current_path();
    fs::current_path(dir_);
  }
  void TearDown() override {
    fs::current_path(old_cwd_);
    fs::remove_all(dir_);
  }
  std::string path(const char* name) const { return (dir_ / name).string(); }

  fs::path dir_, old_cwd_;
};

TEST_F(CommandLineTest, NoArgumentsGiveNoDocument) {
  EXPECT_EQ(initial_pending_document({}), std::nullopt);
}

TEST_F(CommandLineTest, DashArgumentsAreSkippedWithoutAFileTest) {
  // "-a.txt" would not exist anyway; "--x" names nothing.
  EXPECT_EQ(initial_pending_document({"--x", "-", path("a.txt")}), path("a.txt"));
}

// Given folder, missing, a, b: the first two are skipped, so a.txt is pending and both files are
// documents.
TEST_F(CommandLineTest, DirectoryAndMissingFileAreSkippedFirstRegularFileWins) {
  auto args =
      std::vector<std::string>{path("folder"), path("missing.txt"), path("a.txt"), path("b.txt")};
  EXPECT_EQ(initial_pending_document(args), path("a.txt"));
  EXPECT_EQ(documents_on_command_line(args),
            (std::vector<std::string>{path("a.txt"), path("b.txt")}));
}

// The argument comes back as typed, not made absolute or normalised.
TEST_F(CommandLineTest, RelativePathIsKeptRelative) {
  EXPECT_EQ(initial_pending_document({"a.txt"}), "a.txt");
  EXPECT_EQ(initial_pending_document({"./folder/../a.txt"}), "./folder/../a.txt");
}

TEST_F(CommandLineTest, SymlinkIsKeptAsTheLinksPath) {
  EXPECT_EQ(initial_pending_document({"link.txt"}), "link.txt");
}

TEST_F(CommandLineTest, NonUtf8ArgumentIsSkippedAndStartUpGoesOn) {
  // The byte 0xE9 followed by "." is not valid UTF-8. The file exists, so only the encoding can
  // make it skipped.
  std::string bad_name = "caf\xE9.txt";
  std::ofstream(dir_ / bad_name) << "x";
  EXPECT_EQ(initial_pending_document({bad_name, "b.txt"}), "b.txt");
}

TEST_F(CommandLineTest, EmptyArgumentNamesNoFile) {
  EXPECT_EQ(initial_pending_document({"", "a.txt"}), "a.txt");
}
