// Finding the one long string literal of a JSON answer.
#include "core/json_long_string.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace ondrel::core {
namespace {

struct LongStringCase {
  std::string json;
  std::size_t min_bytes;
  std::optional<std::string> content;  // what lies in the span found
};

TEST(JsonLongStringTest, FindsTheLongestUnescapedLiteral) {
  const std::vector<LongStringCase> cases = {
      {R"({"name":"a.bin","base64":"QUJDREVGR0g="})", 8, "QUJDREVGR0g="},
      {R"({"base64":"QUJDREVGR0g=","name":"a.bin"})", 8, "QUJDREVGR0g="},
      {R"(["short","longer one","longest of all"])", 3, "longest of all"},
      {R"("only a string")", 1, "only a string"},
      {R"({"a":"한글 이름은 여러 바이트"})", 10, "한글 이름은 여러 바이트"},
      // Quotes and backslashes inside literals do not end them early ...
      {R"({"k\"ey":"x\\","v":"0123456789"})", 5, "0123456789"},
      {R"({"v":"0123456789","w":"a\\\"b"})", 5, "0123456789"},
      // ... and a literal with an escape is never chosen: its text is not its value.
      {R"({"v":"01234\n56789","w":"abcdef"})", 5, "abcdef"},
      {R"({"v":"01234\u0041"})", 5, std::nullopt},
      {R"({"v":"0123"})", 5, std::nullopt},
      {R"({"size":123456789012})", 5, std::nullopt},  // numbers are not strings
      {"", 0, std::nullopt},
      // Not JSON: an unclosed literal finds nothing.
      {R"({"v":"0123456789)", 5, std::nullopt},
      {R"({"v":"0123456789\")", 5, std::nullopt},
  };
  for (const auto& c : cases) {
    const auto span = find_long_string(c.json, c.min_bytes);
    ASSERT_EQ(span.has_value(), c.content.has_value()) << c.json;
    if (!span) continue;
    EXPECT_EQ(c.json.substr(span->begin, span->end - span->begin), *c.content) << c.json;
    EXPECT_EQ(c.json[span->begin - 1], '"');
    EXPECT_EQ(c.json[span->end], '"');
  }
}

}  // namespace
}  // namespace ondrel::core
