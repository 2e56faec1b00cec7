// The glob of a file dialog's filter for one extension, in any letter case.
#include <gtest/gtest.h>

#include <string>

#include "shell/common/file_filter_pattern.h"

namespace ondrel::shell::common {
namespace {

TEST(ExtensionGlob, MatchesAnyCaseAndTakesGlobCharactersLiterally) {
  const std::pair<std::string, std::string> rows[] = {
      {"pdf", "*.[pP][dD][fF]"},
      {".PDF", "*.[pP][dD][fF]"},  // one leading dot dropped
      {"..x", "*..[xX]"},
      {"7z", "*.7[zZ]"},
      {"tar.gz", "*.[tT][aA][rR].[gG][zZ]"},
      {"한글", "*.한글"},
      {"a*?[", "*.[aA][*][?][[]"},
      {"a\\b", "*.[aA]\\\\[bB]"},
      {"", ""},
      {".", ""},
  };
  for (const auto& [extension, glob] : rows)
    EXPECT_EQ(extension_glob(extension), glob) << extension;
}

}  // namespace
}  // namespace ondrel::shell::common
