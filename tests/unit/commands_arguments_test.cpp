#include "commands/arguments.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ondrel::commands {
namespace {

using shell::JsonText;
using shell::Payload;
using shell::RawBytes;

// Outcome of one decoding, success value or message, as one comparable text.
std::string string_outcome(std::string_view command, const Payload& payload, std::string_view key) {
  Arguments args(command, payload);
  auto r = args.string(key);
  return r.ok() ? "ok: " + r.value() : r.message();
}

std::string array_outcome(std::string_view command, const Payload& payload, std::string_view key) {
  Arguments args(command, payload);
  auto r = args.string_array(key);
  if (!r.ok()) return r.message();
  std::string out = "ok:";
  for (const auto& s : r.value()) out += " [" + s + "]";
  return out;
}

struct Case {
  std::string_view json;
  std::string_view outcome;
};

TEST(Arguments, DecodesStringsAndDescribesWrongTypes) {
  const std::string prefix = "invalid args `title` for command `set_window_title`: ";
  const std::string e300 =
      "invalid type: floating point `1" + std::string(300, '0') + ".0`, expected a string";
  const Case cases[] = {
      {R"({"title":"Report"})", "ok: Report"},
      {R"({"title":"  a\tb\u0000 "})", std::string_view("ok:   a\tb\0 ", 11)},
      {R"({"title":"\ud55c\uae00 \ud83d\ude00 \u2028"})", "ok: 한글 😀 \u2028"},
      {R"({"title":""})", "ok: "},
      {R"({"a":1,"title":"x","b":[{}],"c":null})", "ok: x"},
      {R"({"title":"first","title":"second"})", "ok: first"},
      {R"({"Title":"x"})", "command set_window_title missing required key title"},
      {R"({})", "command set_window_title missing required key title"},
      {R"([])", "command set_window_title missing required key title"},
      {R"("title")", "command set_window_title missing required key title"},
      {"null", "command set_window_title missing required key title"},
      {R"({"title":5})", "invalid type: integer `5`, expected a string"},
      {R"({"title":-7})", "invalid type: integer `-7`, expected a string"},
      {R"({"title":18446744073709551615})",
       "invalid type: integer `18446744073709551615`, expected a string"},
      {R"({"title":1.5})", "invalid type: floating point `1.5`, expected a string"},
      {R"({"title":5.0})", "invalid type: floating point `5.0`, expected a string"},
      {R"({"title":-0.0})", "invalid type: floating point `-0.0`, expected a string"},
      {R"({"title":0.1})", "invalid type: floating point `0.1`, expected a string"},
      {R"({"title":1e300})", e300},
      {R"({"title":1e-7})", "invalid type: floating point `0.0000001`, expected a string"},
      // Integers beyond 64 bits, as JSON.stringify writes 1e20, 2**64 and
      // -1e19: held as the nearest double, and ignored where no key names them.
      {R"({"title":"Doc","n":100000000000000000000})", "ok: Doc"},
      {R"({"n":[18446744073709551616,{"m":-10000000000000000000}],"title":"Doc"})", "ok: Doc"},
      {R"({"title":"a\"100000000000000000000","n":100000000000000000000})",
       "ok: a\"100000000000000000000"},
      {R"({"title":100000000000000000000})",
       "invalid type: floating point `100000000000000000000.0`, expected a string"},
      {R"({"title":18446744073709551616})",
       "invalid type: floating point `18446744073709552000.0`, expected a string"},
      {R"({"title":-10000000000000000000})",
       "invalid type: floating point `-10000000000000000000.0`, expected a string"},
      {R"({"title":-9223372036854775808})",
       "invalid type: integer `-9223372036854775808`, expected a string"},
      {R"({"title":null})", "invalid type: null, expected a string"},
      {R"({"title":true})", "invalid type: boolean `true`, expected a string"},
      {R"({"title":false})", "invalid type: boolean `false`, expected a string"},
      {R"({"title":["x"]})", "invalid type: sequence, expected a string"},
      {R"({"title":{"x":1}})", "invalid type: map, expected a string"},
  };
  for (const auto& c : cases) {
    const std::string expected =
        c.outcome.starts_with("ok:") ? std::string(c.outcome) : prefix + std::string(c.outcome);
    EXPECT_EQ(string_outcome("set_window_title", JsonText(c.json), "title"), expected) << c.json;
  }
}

TEST(Arguments, DecodesStringArrays) {
  const std::string prefix = "invalid args `filters` for command `open_local_file`: ";
  const Case cases[] = {
      {R"({"filters":[]})", "ok:"},
      {R"({"filters":["pdf","hwp"," x "]})", "ok: [pdf] [hwp] [ x ]"},
      {R"({"filters":["pdf",3]})", "invalid type: integer `3`, expected a string"},
      {R"({"filters":["pdf",100000000000000000000]})",
       "invalid type: floating point `100000000000000000000.0`, expected a string"},
      {R"({"filters":[null]})", "invalid type: null, expected a string"},
      {R"({"filters":[["pdf"]]})", "invalid type: sequence, expected a string"},
      {R"({"filters":"pdf"})", R"(invalid type: string "pdf", expected a sequence)"},
      {R"({"filters":{"0":"pdf"}})", "invalid type: map, expected a sequence"},
      {R"({"filters":null})", "invalid type: null, expected a sequence"},
      {R"({"filters":2.5})", "invalid type: floating point `2.5`, expected a sequence"},
      {R"({"filter":[]})", "command open_local_file missing required key filters"},
      // A string found is shown quoted, with its special characters escaped.
      {R"({"filters":"a\"b\\c\nd\te\rf\u0001g\u007fh\u0085i\u00e9"})",
       R"(invalid type: string "a\"b\\c\nd\te\rf\u{1}g\u{7f}h\u{85}i)"
       "\u00e9"
       R"(", expected a sequence)"},
  };
  for (const auto& c : cases) {
    const std::string expected =
        c.outcome.starts_with("ok:") ? std::string(c.outcome) : prefix + std::string(c.outcome);
    EXPECT_EQ(array_outcome("open_local_file", JsonText(c.json), "filters"), expected) << c.json;
  }
}

TEST(Arguments, InvalidJsonFailsWithAShortParseError) {
  const std::string prefix = "invalid args `url` for command `open_external`: invalid JSON: ";
  const std::string deep = "{\"url\":" + std::string(5000, '[') + std::string(5000, ']') + "}";
  const Case cases[] = {
      {"", "the text is empty"},
      {"   ", "the text is empty"},
      {"{", "bad structure"},
      {R"({"url":"x"} trailing)", "bad structure"},
      {R"({"url":"x",})", "bad structure"},
      {R"({"url":"x)", "unclosed string"},
      {"{\"url\":\"a\x01\"}", "control character in a string"},
      {"{\"url\":\"\xFF\"}", "not valid UTF-8"},
      {R"({"url":tru})", "bad literal"},
      {R"({"url":01})", "bad or out-of-range number"},
      // No UTF-8 form for a lone surrogate; a number beyond the range of
      // doubles; a long integer does not hide a fault elsewhere.
      {R"({"url":"\ud800"})", "bad escape or lone surrogate in a string"},
      {R"({"url":"\udc00x"})", "bad escape or lone surrogate in a string"},
      {R"({"url":"x","other":"\ud800"})", "bad escape or lone surrogate in a string"},
      {R"({"url":"x","n":1e400})", "bad or out-of-range number"},
      {R"({"url":"x","n":0100000000000000000000})", "bad or out-of-range number"},
      {R"({"url":"x","n":100000000000000000000,})", "bad structure"},
      {R"({"url":"\q"})", "bad escape or lone surrogate in a string"},
      {deep, "nested too deeply"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(string_outcome("open_external", JsonText(c.json), "url"),
              prefix + std::string(c.outcome))
        << c.json;
  }
}

TEST(Arguments, RawBytesPayloadHasNoValueForAnyKey) {
  const Payload bytes = RawBytes{1, 2, 3};
  EXPECT_EQ(string_outcome("save_local_file", bytes, "base64Data"),
            "invalid args `base64Data` for command `save_local_file`: command save_local_file "
            "expected a value for key base64Data but the IPC call used a bytes payload");
  EXPECT_EQ(array_outcome("open_local_file", bytes, "filters"),
            "invalid args `filters` for command `open_local_file`: command open_local_file "
            "expected a value for key filters but the IPC call used a bytes payload");
}

TEST(Arguments, LaterKeysReuseTheParsedObject) {
  const Payload payload = JsonText(R"({"base64Data":"QUJD","other":1})");
  Arguments args("save_local_file", payload);
  auto data = args.string("base64Data");
  ASSERT_TRUE(data.ok());
  EXPECT_EQ(data.value(), "QUJD");
  auto name = args.string("suggestedName");
  ASSERT_FALSE(name.ok());
  EXPECT_EQ(name.message(),
            "invalid args `suggestedName` for command `save_local_file`: command save_local_file "
            "missing required key suggestedName");
  EXPECT_EQ(args.string("base64Data").value(), "QUJD");
}

// A text whose buffer has spare room is parsed in place; whatever lies in
// that room must not count.
TEST(Arguments, SpareRoomAfterTheTextIsIgnored) {
  JsonText text = R"({"url":"x"}  ,"url":"y"]}}} )" + std::string(100, '"');
  text.resize(11);
  ASSERT_GE(text.capacity() - text.size(), 64u);
  EXPECT_EQ(string_outcome("open_external", Payload(std::move(text)), "url"), "ok: x");
}

TEST(Arguments, LargeStringsArriveWhole) {
  std::string big(2 << 20, 'A');
  big[12345] = '+';
  const Payload payload =
      JsonText(R"({"suggestedName":"a.txt","base64Data":")" + big + R"(\n\u00e9"})");
  Arguments args("save_local_file", payload);
  auto data = args.string("base64Data");
  ASSERT_TRUE(data.ok());
  EXPECT_EQ(data.value(), big + "\n\u00e9");
  EXPECT_EQ(args.string("suggestedName").value(), "a.txt");
}

}  // namespace
}  // namespace ondrel::commands
