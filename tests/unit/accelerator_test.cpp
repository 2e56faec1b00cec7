/*
 * Checks parse_accelerator against tables of notations. Valid ones must parse to the expected
 * modifier flags and key. Rejected ones must fail with a message that quotes the whole notation.
 * Three exact messages fix the wording.
 */
#include "shell/common/accelerator.h"

#include <gtest/gtest.h>

#include "tests/unit/param_names.h"

namespace ondrel::shell::common {
namespace {

// Each case pairs a notation with the Accelerator it must equal.
struct Valid {
  const char* notation;
  Accelerator expected;
};

class AcceleratorValidTest : public ::testing::TestWithParam<Valid> {};

// The cases give the rules. Modifiers may come in any order and any case: "Alt+Shift+CmdOrCtrl+z"
// sets all three flags. A letter key is kept lowercase, so "Q" gives 'q'. '+' must be spelled
// "Plus", while '-' and digits are written as themselves.
TEST_P(AcceleratorValidTest, Parses) {
  auto result = parse_accelerator(GetParam().notation);
  // Asserting first keeps value() from being read from a failed result.
  ASSERT_TRUE(result.ok()) << result.message();
  EXPECT_EQ(result.value(), GetParam().expected);
}

// {primary, alt, shift, key}
INSTANTIATE_TEST_SUITE_P(Forms, AcceleratorValidTest,
                         ::testing::Values(Valid{"CmdOrCtrl+N", {true, false, false, 'n'}},
                                           Valid{"CmdOrCtrl+Shift+S", {true, false, true, 's'}},
                                           Valid{"CmdOrCtrl+Alt+I", {true, true, false, 'i'}},
                                           Valid{"CmdOrCtrl+Plus", {true, false, false, '+'}},
                                           Valid{"CmdOrCtrl+-", {true, false, false, '-'}},
                                           Valid{"CmdOrCtrl+0", {true, false, false, '0'}},
                                           Valid{"Alt+Shift+CmdOrCtrl+z", {true, true, true, 'z'}},
                                           Valid{"cmdorctrl+SHIFT+plus", {true, false, true, '+'}},
                                           Valid{"Shift+9", {false, false, true, '9'}},
                                           Valid{"Q", {false, false, false, 'q'}}),
                         [](const auto& info) {
                           // Gtest accepts only letters, digits and underscores in test names, and
                           // notations such as "CmdOrCtrl+-" hold other characters.
                           return testing_support::param_name(info.index, info.param.notation);
                         });

class AcceleratorRejectedTest : public ::testing::TestWithParam<const char*> {};

TEST_P(AcceleratorRejectedTest, FailsNamingTheNotation) {
  auto result = parse_accelerator(GetParam());
  ASSERT_FALSE(result.ok());
  // The notation is searched for inside double quotes, so even the empty case must show "\"\"" in
  // its message.
  EXPECT_NE(result.message().find(std::string("\"") + GetParam() + "\""), std::string::npos)
      << result.message();
}

// Other spellings of the primary modifier are refused, as are function keys, "=", "Space",
// two-letter keys and a non-ASCII letter.
INSTANTIATE_TEST_SUITE_P(Forms, AcceleratorRejectedTest,
                         ::testing::Values("",                 // empty
                                           "+",                // only a joiner
                                           "CmdOrCtrl+",       // missing key
                                           "+S",               // empty first part
                                           "CmdOrCtrl++",      // "+" written bare
                                           "CmdOrCtrl",        // modifier only
                                           "CmdOrCtrl+Shift",  // modifiers only
                                           "Ctrl+S",           // unknown modifier
                                           "Cmd+S", "Control+S", "CommandOrControl+S",
                                           "CmdOrCtrl+CmdOrCtrl+S",  // duplicate
                                           "Shift+shift+S",          // duplicate, any case
                                           "CmdOrCtrl+S+T",          // two keys
                                           "CmdOrCtrl+Plus+-",       // two keys
                                           "S+CmdOrCtrl",            // modifier after key
                                           "CmdOrCtrl+ S",           // stray space
                                           "CmdOrCtrl+F1", "CmdOrCtrl+=", "CmdOrCtrl+Space",
                                           "CmdOrCtrl+SS", "CmdOrCtrl+\xC3\xA9"),
                         [](const auto& info) {
                           return testing_support::param_name(info.index, info.param);
                         });

// The message is "Invalid shortcut" with the quoted notation, then the part at fault. That part is
// the unknown word quoted, "no key", or the doubled modifier quoted once.
TEST(AcceleratorTest, FailureSaysWhatIsWrong) {
  EXPECT_EQ(parse_accelerator("Ctrl+S").message(),
            "Invalid shortcut \"Ctrl+S\": unknown key or modifier \"Ctrl\"");
  EXPECT_EQ(parse_accelerator("CmdOrCtrl+Shift").message(),
            "Invalid shortcut \"CmdOrCtrl+Shift\": no key");
  EXPECT_EQ(parse_accelerator("Alt+Alt+X").message(),
            "Invalid shortcut \"Alt+Alt+X\": modifier \"Alt\" given twice");
}

}  // namespace
}  // namespace ondrel::shell::common
