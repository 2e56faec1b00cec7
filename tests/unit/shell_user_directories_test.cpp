// The Linux back end's answer for the user's directories. GLib reads the XDG
// variables and user-dirs.dirs once a process, so the check runs in a fresh
// one (gtest re-runs this test there) set up with directories of its own.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "shell/api/app_directories.h"
#include "tests/unit/temp_dir.h"

namespace ondrel::shell {
namespace {

using testing::TempDir;

// The mismatches between `user_directories()` and what the XDG variables and
// user-dirs.dirs below `root` name; empty when there are none.
std::string mismatches_under(const TempDir& root) {
  for (const char* dir : {"home", "config"}) ::mkdir((root / dir).c_str(), 0700);
  testing::write_file(root / "config/user-dirs.dirs",
                      "XDG_DESKTOP_DIR=\"$HOME/Desk\"\n"
                      "XDG_DOCUMENTS_DIR=\"$HOME/Docs\"\n"
                      "XDG_DOWNLOAD_DIR=\"$HOME/Down\"\n"
                      "XDG_PICTURES_DIR=\"$HOME/Pics\"\n"
                      "XDG_VIDEOS_DIR=\"$HOME/Vids\"\n"
                      "XDG_MUSIC_DIR=\"$HOME/Music\"\n"
                      "XDG_PUBLICSHARE_DIR=\"$HOME/Pub\"\n");
  const std::pair<const char*, std::string> variables[] = {
      {"HOME", root / "home"},           {"XDG_CONFIG_HOME", root / "config"},
      {"XDG_DATA_HOME", root / "data"},  {"XDG_CACHE_HOME", root / "cache"},
      {"XDG_RUNTIME_DIR", root / "run"}, {"TMPDIR", root / "tmp"},
  };
  for (const auto& [name, value] : variables) ::setenv(name, value.c_str(), 1);

  const UserDirectories dirs = user_directories();
  const std::string home = root / "home";
  const std::pair<std::optional<std::string>, std::optional<std::string>> cases[] = {
      {dirs.home, home},
      {dirs.config, root / "config"},
      {dirs.data, root / "data"},
      {dirs.local_data, root / "data"},
      {dirs.cache, root / "cache"},
      {dirs.runtime, root / "run"},
      {dirs.temp, root / "tmp"},
      {dirs.desktop, home + "/Desk"},
      {dirs.documents, home + "/Docs"},
      {dirs.downloads, home + "/Down"},
      {dirs.pictures, home + "/Pics"},
      {dirs.videos, home + "/Vids"},
      {dirs.music, home + "/Music"},
      {dirs.public_share, home + "/Pub"},
      {dirs.templates, std::nullopt},  // not set
  };
  std::string wrong;
  for (const auto& [got, expected] : cases)
    if (got != expected)
      wrong += "got \"" + got.value_or("(none)") + "\", expected \"" + expected.value_or("(none)") +
               "\"\n";
  return wrong;
}

[[noreturn]] void exit_with_user_directories_checked() {
  std::string wrong;
  {
    TempDir root;
    wrong = mismatches_under(root);
  }
  std::fputs(wrong.c_str(), stderr);
  std::exit(wrong.empty() ? EXIT_SUCCESS : EXIT_FAILURE);
}

TEST(UserDirectories, AreTheXdgDirectoriesAndUserDirectoriesOfTheSession) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(exit_with_user_directories_checked(), ::testing::ExitedWithCode(EXIT_SUCCESS), "^$");
}

}  // namespace
}  // namespace ondrel::shell
