#include <gtest/gtest.h>

#include "config/configuration.h"

namespace {

// The default window icon is compiled in as 32x32 RGBA: 4,096 bytes, with
// transparent corners around an opaque drawing.
TEST(ConfigWindowIcon, IsA32By32RgbaImage) {
  const auto icon = ondrel::config::make_configuration({}).default_window_icon;
  EXPECT_EQ(icon.width, 32u);
  EXPECT_EQ(icon.height, 32u);
  ASSERT_EQ(icon.rgba.size(), 4096u);
  auto alpha = [&](unsigned x, unsigned y) { return icon.rgba[(y * 32 + x) * 4 + 3]; };
  EXPECT_EQ(alpha(0, 0), 0);
  EXPECT_EQ(alpha(31, 31), 0);
  EXPECT_EQ(alpha(16, 16), 255);
}

}  // namespace
