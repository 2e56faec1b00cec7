#include "shell/common/spell_languages.h"

#include <gtest/gtest.h>

namespace ondrel::shell::common {
namespace {

using Names = std::vector<std::string>;

TEST(SpellLanguages, FollowTheDesktopOrderAndKeepBoth) {
  struct Case {
    Names desktop;
    Names expected;
  };
  const Case cases[] = {
      {{"ko_KR.UTF-8", "ko_KR", "ko", "C"}, {"ko_KR", "en_US"}},
      {{"en_US.UTF-8", "en_US", "en", "C"}, {"en_US", "ko_KR"}},
      // LANGUAGE=en_GB:ko: English first even in another country's form.
      {{"en_GB.UTF-8", "en_GB", "en", "ko", "C"}, {"en_US", "ko_KR"}},
      {{"de_DE.UTF-8@euro", "de_DE", "de", "en", "C"}, {"en_US", "ko_KR"}},
      {{"de_DE.UTF-8", "de", "C"}, {"ko_KR", "en_US"}},
      {{"C"}, {"ko_KR", "en_US"}},
      {{}, {"ko_KR", "en_US"}},
      // Only whole language codes count: "kok" (Konkani) is not Korean.
      {{"kok_IN", "eo", "en"}, {"en_US", "ko_KR"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.desktop));
    EXPECT_EQ(spell_checking_languages(c.desktop), c.expected);
  }
}

}  // namespace
}  // namespace ondrel::shell::common
