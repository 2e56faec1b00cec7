#include <gtest/gtest.h>

#include "config/build_config.h"
#include "config/configuration.h"

namespace {

// app:version, the About dialog and --version all say the build's version.
TEST(ConfigConfiguration, TheVersionIsTheBuilds) {
  const auto config = ondrel::config::make_configuration({});
  EXPECT_EQ(config.package.version.to_string(), ondrel::config::kVersion);
}

}  // namespace
