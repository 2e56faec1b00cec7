#include "shell/common/window_state.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "temp_dir.h"

namespace ondrel::shell::common {
namespace {

using testing::TempDir;

constexpr char kSaved[] = "[window]\nwidth=1200\nheight=800\nmaximized=true\n";

TEST(WindowState, ReadsWhatItWrites) {
  for (const WindowState state : {WindowState{{1200, 800}, true}, WindowState{{960, 600}, false}}) {
    auto parsed = parse_window_state(window_state_text(state));
    ASSERT_TRUE(parsed.ok()) << parsed.message();
    EXPECT_EQ(parsed.value(), state);
  }
  auto parsed = parse_window_state(kSaved);
  ASSERT_TRUE(parsed.ok()) << parsed.message();
  EXPECT_EQ(parsed.value(), (WindowState{{1200, 800}, true}));
}

TEST(WindowState, RefusesDamagedText) {
  const char* const damaged[] = {
      "",
      "width=1200\nheight=800\nmaximized=false\n",                // no group
      "[window]\nwidth=1200\nheight=800\n",                       // cut short
      "[window]\nwidth=wide\nheight=800\nmaximized=false\n",      // not a number
      "[window]\nwidth=1200px\nheight=800\nmaximized=false\n",    // trailing text
      "[window]\nwidth=99999999999\nheight=800\nmaximized=no\n",  // overflow
      "[window]\nwidth=1200\nheight=800\nmaximized=maybe\n",
      "[window]\nwidth=0\nheight=800\nmaximized=false\n",
      "[window]\nwidth=1200\nheight=-5\nmaximized=false\n",
      "\x89PNG\r\n\x1a\n\x01\x02\xff",
  };
  for (const char* text : damaged) {
    SCOPED_TRACE(text);
    auto parsed = parse_window_state(text);
    ASSERT_FALSE(parsed.ok());
    EXPECT_FALSE(parsed.message().empty());
    // It ends up in a diagnostic line: no line breaks or other controls.
    for (char c : parsed.message())
      EXPECT_GE(static_cast<unsigned char>(c), 0x20) << parsed.message();
  }
}

TEST(WindowState, ClampsToMinimumAndScreen) {
  const WindowSize minimum{960, 600};
  const WindowSize screen{1920, 1053};
  struct Case {
    WindowSize saved, screen, expected;
  };
  const Case cases[] = {
      {{1440, 900}, screen, {1440, 900}},
      {{500, 300}, screen, {960, 600}},
      {{4000, 3000}, screen, {1920, 1053}},
      {{400, 5000}, screen, {960, 1053}},
      {{1920, 1053}, screen, {1920, 1053}},
      // A screen smaller than the minimum: the window cannot be smaller.
      {{1440, 900}, {800, 480}, {960, 600}},
      // No monitor known: no upper limit.
      {{4000, 3000}, {0, 0}, {4000, 3000}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.saved.width) + "x" + std::to_string(c.saved.height) + " on " +
                 std::to_string(c.screen.width) + "x" + std::to_string(c.screen.height));
    EXPECT_EQ(clamp_window_size(c.saved, minimum, c.screen), c.expected);
  }
}

TEST(WindowStateFile, NothingSavedIsNoFailure) {
  TempDir dir;
  auto read = read_window_state(dir / "missing/window-state.ini");
  ASSERT_TRUE(read.ok()) << read.message();
  EXPECT_FALSE(read.value().has_value());
}

TEST(WindowStateFile, WritesItsFolderAndReadsBack) {
  TempDir dir;
  const std::string path = dir / "state/ondrel/window-state.ini";
  const WindowState state{{1280, 720}, true};
  ASSERT_TRUE(write_window_state(path, state).ok());
  auto read = read_window_state(path);
  ASSERT_TRUE(read.ok()) << read.message();
  EXPECT_EQ(read.value(), state);
  // Written again whole, not appended to.
  ASSERT_TRUE(write_window_state(path, {{1000, 700}, false}).ok());
  EXPECT_EQ(read_window_state(path).value(), (WindowState{{1000, 700}, false}));
}

TEST(WindowStateFile, DamagedOrUnreadableFails) {
  TempDir dir;
  testing::write_file(dir / "damaged.ini", "[window]\nwidth=");
  ::mkdir((dir / "folder.ini").c_str(), 0700);
  for (const std::string& path : {dir / "damaged.ini", dir / "folder.ini"}) {
    SCOPED_TRACE(path);
    auto read = read_window_state(path);
    ASSERT_FALSE(read.ok());
    EXPECT_FALSE(read.message().empty());
  }
}

TEST(WindowStateFile, WriteFailsWhereNoFolderCanBe) {
  TempDir dir;
  testing::write_file(dir / "file", "");
  auto written = write_window_state(dir / "file/window-state.ini", {{1440, 900}, false});
  ASSERT_FALSE(written.ok());
  EXPECT_NE(written.message().find("file"), std::string::npos) << written.message();
}

}  // namespace
}  // namespace ondrel::shell::common
