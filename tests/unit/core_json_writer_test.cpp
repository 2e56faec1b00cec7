#include "core/json_writer.h"

#include <gtest/gtest.h>

#include <string>

namespace ondrel::core {
namespace {

struct Case {
  std::string_view in;
  std::string_view json;    // json_string
  std::string_view script;  // script_string_literal
};

TEST(JsonWriter, EscapesExactlyWhatTheRulesName) {
  const Case cases[] = {
      {"", R"("")", R"("")"},
      {"plain text", R"("plain text")", R"("plain text")"},
      {R"(a"b\c/d)", R"("a\"b\\c/d")", R"("a\"b\\c/d")"},
      {"\b\t\n\f\r", R"("\b\t\n\f\r")", R"("\b\t\n\f\r")"},
      {std::string_view("\0\x01\x0b\x1f", 4), R"("\u0000\u0001\u000b\u001f")",
       R"("\u0000\u0001\u000b\u001f")"},
      // DEL and everything non-ASCII are written as they are.
      {"\x7f", "\"\x7f\"", "\"\x7f\""},
      {"한글 é 😀", "\"한글 é 😀\"", "\"한글 é 😀\""},
      // U+2028 and U+2029 only in script literals; their neighbours U+2027
      // and U+202A (same lead byte) stay.
      {"a\u2028b\u2029c", "\"a\u2028b\u2029c\"", R"("a\u2028b\u2029c")"},
      {"\u2027\u202a\u20ac", "\"\u2027\u202a\u20ac\"", "\"\u2027\u202a\u20ac\""},
      // A lead byte at the very end is not read past.
      {"x\xE2\x80", "\"x\xE2\x80\"", "\"x\xE2\x80\""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(json_string(c.in), c.json) << c.in;
    EXPECT_EQ(script_string_literal(c.in), c.script) << c.in;
    // The contents alone, and their size counted beforehand.
    std::string contents = "x";
    append_json_string_contents(contents, c.in);
    EXPECT_EQ("\"" + contents.substr(1) + "\"", c.json) << c.in;
    EXPECT_EQ(json_string_contents_size(c.in), contents.size() - 1) << c.in;
  }
}

// Every special byte at every position of the word-at-a-time scan.
TEST(JsonWriter, FindsSpecialCharactersAtEveryPosition) {
  const std::pair<std::string_view, std::string_view> specials[] = {
      {"\"", "\\\""}, {"\\", "\\\\"}, {"\x1f", "\\u001f"}, {"\n", "\\n"}, {"\u2028", "\\u2028"}};
  for (std::size_t at = 0; at < 20; ++at) {
    for (const auto& [special, escaped] : specials) {
      std::string text(20, 'a');
      text.replace(at, 1, special);
      std::string expected = "\"" + text + "\"";
      expected.replace(at + 1, special.size(), escaped);
      EXPECT_EQ(script_string_literal(text), expected) << at;
      if (special != "\u2028") {
        EXPECT_EQ(json_string(text), expected) << at;
        EXPECT_EQ(json_string_contents_size(text), expected.size() - 2) << at;
      }
    }
  }
}

TEST(JsonWriter, AppendsAfterExistingText) {
  std::string out = R"({"name":)";
  append_json_string(out, "a\"b");
  EXPECT_EQ(out, R"({"name":"a\"b")");
}

TEST(JsonWriter, LongTextIsCopiedInFull) {
  std::string text(1 << 20, 'A');
  text[1000] = '"';
  text.back() = '\n';
  const std::string out = json_string(text);
  EXPECT_EQ(out.size(), text.size() + 4);
  EXPECT_EQ(out.substr(1000, 4), "A\\\"A");
  EXPECT_EQ(out.substr(out.size() - 3), "\\n\"");
}

TEST(JsonWriter, PlacesCommasBetweenMembersAndItemsAtEveryLevel) {
  JsonWriter json;
  json.begin_object().key("a\"").integer(-5).key("list").begin_array();
  json.begin_object().key("x").boolean(true).key("y").null().end_object();
  json.begin_array().end_array().string("s").raw("1.5");
  json.end_array().key("empty").begin_object().end_object().end_object();
  EXPECT_EQ(json.take(), R"({"a\"":-5,"list":[{"x":true,"y":null},[],"s",1.5],"empty":{}})");
  EXPECT_EQ(JsonWriter().begin_array().end_array().take(), "[]");
  EXPECT_EQ(JsonWriter().string("only").take(), R"("only")");
}

}  // namespace
}  // namespace ondrel::core
