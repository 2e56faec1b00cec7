/*
 * Tests adapt_korean_dictionary, which takes an affix file and a word list. It either returns both
 * rewritten so that Latin letters close a word only with an ending, or returns no value when the
 * input lacks the expected shape.
 */
#include "shell/common/korean_dictionary.h"

#include <gtest/gtest.h>

namespace ondrel::shell::common {
namespace {

// The shape of Debian's Korean dictionary, cut down: alias 2 marks the Latin
// letters (compound flag 16, endings 530 and 540), and "(16)*(14)?" lets any
// run of them pass.
constexpr char kAffixes[] =
    "SET UTF-8\n"
    "FLAG num\n"
    "AF 3\n"
    "AF 1,14\n"
    "AF 16,530,540\n"
    "AF 12\n"
    "FORBIDDENWORD 15\n"
    "COMPOUNDRULE 2\n"
    "COMPOUNDRULE (12)*(12)\n"
    "COMPOUNDRULE (16)*(14)?\n"
    "SFX 530 Y 1\n"
    "SFX 530 0 를 .\n";
// The first line is the word count; a and B carry alias 2, the Latin letters.
constexpr char kWords[] =
    "4\n"
    "a/2\n"
    "B/2\n"
    "들/1\n"
    "가/3\n";

TEST(KoreanDictionary, LatinLettersEndAWordOnlyWithAnEnding) {
  auto adapted = adapt_korean_dictionary(kAffixes, kWords);
  ASSERT_TRUE(adapted.has_value());
  // Two aliases are appended: 4 is 16 alone, and 5 adds 541 and 542 to the endings. 541 is
  // declared NEEDAFFIX, and the optional (14)? rule becomes (16)*(14) plus (16)*(542).
  EXPECT_EQ(adapted->affixes,
            "SET UTF-8\n"
            "FLAG num\n"
            "AF 5\n"
            "AF 1,14\n"
            "AF 16,530,540\n"
            "AF 12\n"
            "AF 16\n"
            "AF 541,542,530,540\n"
            "FORBIDDENWORD 15\n"
            "NEEDAFFIX 541\n"
            "COMPOUNDRULE 3\n"
            "COMPOUNDRULE (12)*(12)\n"
            "COMPOUNDRULE (16)*(14)\n"
            "COMPOUNDRULE (16)*(542)\n"
            "SFX 530 Y 1\n"
            "SFX 530 0 를 .\n");
  // Each letter is split into one entry per new alias, so the count rises from 4 to 6.
  EXPECT_EQ(adapted->words,
            "6\n"
            "a/4\n"
            "a/5\n"
            "B/4\n"
            "B/5\n"
            "들/1\n"
            "가/3\n");
}

TEST(KoreanDictionary, AnExistingNeedAffixFlagIsReused) {
  std::string affixes = kAffixes;
  affixes.insert(affixes.find("COMPOUNDRULE 2"), "NEEDAFFIX 600\n");
  auto adapted = adapt_korean_dictionary(affixes, kWords);
  ASSERT_TRUE(adapted.has_value());
  // The declared flag 600 is reused and the other new flag is 601, with no second NEEDAFFIX line.
  EXPECT_NE(adapted->affixes.find("AF 600,601,530,540\n"), std::string::npos);
  std::size_t declared = adapted->affixes.find("NEEDAFFIX 600\n");
  ASSERT_NE(declared, std::string::npos);
  EXPECT_EQ(adapted->affixes.find("NEEDAFFIX", declared + 1), std::string::npos);
}

TEST(KoreanDictionary, AnotherShapeKeepsTheOriginal) {
  // Replaces the first occurrence of from, which each case below contains.
  auto replaced = [](std::string text, const std::string& from, const std::string& to) {
    text.replace(text.find(from), from.size(), to);
    return text;
  };
  struct Case {
    const char* name;
    std::string affixes;
    std::string words;
  };
  // Each case breaks one thing the adaptation relies on: letters present and all on alias 2, that
  // alias inside the table, the table's declared count matching, the (16)*(14)? rule with flag 16
  // used nowhere else, and a word count line.
  const Case cases[] = {
      {"no Latin letters", kAffixes, "2\n들/1\n가/3\n"},
      {"letters with different flags", kAffixes, "3\na/2\nb/3\n가/3\n"},
      {"letter alias beyond the table", kAffixes, "2\na/9\n가/3\n"},
      {"no alias table", replaced(kAffixes, "AF 3\n", "X 3\n"), kWords},
      {"alias table cut short", replaced(kAffixes, "AF 3\n", "AF 30\n"), kWords},
      {"no rule for letters", replaced(kAffixes, "(16)*(14)?", "(16)(14)"), kWords},
      {"letters in another rule", replaced(kAffixes, "(12)*(12)", "(16)(12)"), kWords},
      {"word count missing", kAffixes, "a/2\n가/3\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(adapt_korean_dictionary(c.affixes, c.words).has_value());
  }
}

}  // namespace
}  // namespace ondrel::shell::common
