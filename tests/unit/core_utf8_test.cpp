#include "core/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace ondrel::core {
namespace {

#define FFFD "\xEF\xBF\xBD"

TEST(Utf8, ValidatesWellFormedSequencesOnly) {
  const std::pair<std::string_view, bool> cases[] = {
      {"", true},
      {"plain ascii text, longer than eight bytes", true},
      {std::string_view("nul\0byte", 8), true},
      {"é 한 😀 \xF4\x8F\xBF\xBF", true},
      {"\xC0\x80", false},              // overlong NUL
      {"\xE0\x80\x80", false},          // overlong
      {"\xED\xA0\x80", false},          // surrogate U+D800
      {"\xF4\x90\x80\x80", false},      // above U+10FFFF
      {"\xF5\x80\x80\x80", false},      // no such lead byte
      {"\x80", false},                  // lone continuation
      {"abc\xE2\x82", false},           // cut short at the end
      {"0123456789abcdef\xFF", false},  // after several ASCII words
  };
  for (const auto& [bytes, valid] : cases) EXPECT_EQ(is_valid_utf8(bytes), valid) << bytes;
}

TEST(Utf8, LossyReplacesEachMaximalSubpart) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"", ""},
      {"é한😀", "é한😀"},
      {"a\xFF"
       "b",
       "a" FFFD "b"},
      // The example of the Unicode standard (U+FFFD substitution of maximal
      // subparts): 61 F1 80 80 E1 80 C2 62 80 63 80 BF 64.
      {"\x61\xF1\x80\x80\xE1\x80\xC2\x62\x80\x63\x80\xBF\x64",
       "a" FFFD FFFD FFFD "b" FFFD "c" FFFD FFFD "d"},
      {"\xE0\x80\x80", FFFD FFFD FFFD},  // E0 80 is never a prefix
      {"\xED\xA0\x80", FFFD FFFD FFFD},  // nor is ED A0
      {"\xF0\x9F\x98", FFFD},            // one cut-short emoji
      {"\xF0\x9F\x98x", FFFD "x"},
      {"\xC0\xAF", FFFD FFFD},
  };
  for (const auto& [bytes, text] : cases) EXPECT_EQ(utf8_lossy(bytes), text) << bytes;
}

TEST(Utf8, TrimsWhiteSpacePropertyAtBothEndsOnly) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"", ""},
      {"   ", ""},
      {" \t\n\r\v\f", ""},
      {"  report.docx  ", "report.docx"},
      {"\ta  b\t", "a  b"},
      {"\u3000제목\u3000", "제목"},
      {"\u00a0x\u0085", "x"},
      {"\u1680\u2000\u200a\u2028\u2029\u202f\u205f x", "x"},
      // Not White_Space: zero width space, Mongolian vowel separator, BOM.
      {"\u200bx\u200b", "\u200bx\u200b"},
      {"\u180ex", "\u180ex"},
      {"\ufeffx\ufeff", "\ufeffx\ufeff"},
      {"é", "é"},
      {"x 😀", "x 😀"},
  };
  for (const auto& [text, trimmed] : cases) EXPECT_EQ(trim_white_space(text), trimmed) << text;
}

TEST(Utf8, Utf16LengthCountsASurrogatePairAsTwo) {
  EXPECT_EQ(utf16_length(""), 0u);
  EXPECT_EQ(utf16_length("abc"), 3u);
  EXPECT_EQ(utf16_length("é한"), 2u);
  EXPECT_EQ(utf16_length("a😀b"), 4u);
}

}  // namespace
}  // namespace ondrel::core
