/*
 * Tests check that each typed reader of CallArguments gives the same reading under both wordings,
 * but words its failures in its own way. A case builds CallArguments for call "op" from a payload
 * and a wording, then reads key "k" with one reader. read() renders the result as comparable text:
 * "ok: " plus the value, or the failure reason with the shared invalid_args_message prefix cut
 * off. The last test pins the full message built around that reason.
 */
#include "shell/api/call_arguments.h"

#include <gtest/gtest.h>

#include <string>

namespace ondrel::shell {
namespace {

// One reading as a comparable text: "ok: {value}" or the failure's reason
// (the message without its "invalid args ..." prefix, which is checked apart).
enum class Reader {
  kString,
  kOptionalString,
  kBoolean,
  kOptionalBool,
  kId,
  kStrings,
  kIds,
  kFilters,
  kJson
};

// On success the value is rendered by the given function. On failure the message must begin with
// the prefix, and the rest is returned. For example, "invalid args `k` for command `op`: expected
// a boolean" gives "expected a boolean". If the prefix is missing, the EXPECT fails, but the same
// number of characters is still cut.
template <class T>
std::string outcome(const Result<T>& r, std::string (*text)(const T&), const std::string& prefix) {
  if (r.ok()) return "ok: " + text(r.value());
  EXPECT_TRUE(r.message().starts_with(prefix)) << r.message();
  return r.message().substr(prefix.size());
}

// The prefix is the message built with an empty reason, so whatever follows it is the reason
// alone. Absent optionals render as "none". Arrays render as bracketed items, so [3,0] gives
// "[3][0]" and an empty array gives "" ("ok: "). Filters render as name, a colon, then bracketed
// extensions.
std::string read(CallArguments& args, Reader reader, std::string_view key) {
  const std::string prefix = invalid_args_message(args.name(), key, "");
  switch (reader) {
    case Reader::kString:
      return outcome<std::string>(
          args.string(key), [](const std::string& s) { return s; }, prefix);
    case Reader::kOptionalString:
      return outcome<std::optional<std::string>>(
          args.optional_string(key),
          [](const std::optional<std::string>& s) { return s ? *s : std::string("none"); }, prefix);
    case Reader::kBoolean:
      return outcome<bool>(
          args.boolean(key), [](const bool& b) { return std::string(b ? "true" : "false"); },
          prefix);
    case Reader::kOptionalBool:
      return outcome<std::optional<bool>>(
          args.optional_bool(key),
          [](const std::optional<bool>& b) {
            return b ? std::string(*b ? "true" : "false") : std::string("none");
          },
          prefix);
    case Reader::kId:
      return outcome<std::uint32_t>(
          args.id(key), [](const std::uint32_t& n) { return std::to_string(n); }, prefix);
    case Reader::kStrings:
      return outcome<std::vector<std::string>>(
          args.string_array(key),
          [](const std::vector<std::string>& v) {
            std::string out;
            for (const auto& s : v) out += "[" + s + "]";
            return out;
          },
          prefix);
    case Reader::kIds:
      return outcome<std::vector<std::uint32_t>>(
          args.id_array(key),
          [](const std::vector<std::uint32_t>& v) {
            std::string out;
            for (auto n : v) out += "[" + std::to_string(n) + "]";
            return out;
          },
          prefix);
    case Reader::kFilters:
      return outcome<std::vector<FileFilter>>(
          args.file_filters(key),
          [](const std::vector<FileFilter>& v) {
            std::string out;
            for (const auto& f : v) {
              out += f.name + ":";
              for (const auto& e : f.extensions) out += "[" + e + "]";
            }
            return out;
          },
          prefix);
    case Reader::kJson:
      return outcome<std::string>(
          args.json(key), [](const std::string& s) { return s; }, prefix);
  }
  // Reached only if reader holds a value outside the enum's listed members.
  return "unreached";
}

// One row: a wording, the payload CallArguments is built from, the reader applied to key "k", and
// the expected text from read().
struct Case {
  ArgumentWording wording;
  Payload payload;
  Reader reader;
  std::string_view outcome;
};

// Short aliases keep each table row readable.
constexpr auto kC = ArgumentWording::kCommand;
constexpr auto kF = ArgumentWording::kFacility;

// Every reader under both wordings: the same reading, each wording's words.
TEST(CallArguments, EachWordingKeepsItsTextsForEveryReader) {
  // Two raw bytes, to show that readers expecting JSON refuse a bytes payload under both wordings.
  const RawBytes bytes{1, 2};
  // Under the facility wording, empty text or a null value counts as not given: optional readers
  // give "none" and required ones "missing required key". Under the command wording, null is a
  // wrong type, and type errors name what was found. A duplicated key reads its first value. 7.0
  // reads as id 7, but 1.5, -1 and 4294967296 are refused. The JSON reader returns compact text,
  // and "null" when the key is absent.
  const Case cases[] = {
      // What cannot be read at all.
      {kC, bytes, Reader::kString,
       "command op expected a value for key k but the IPC call used a bytes payload"},
      {kF, bytes, Reader::kString, "expected a JSON object, got raw bytes"},
      {kF, bytes, Reader::kOptionalString, "expected a JSON object, got raw bytes"},
      {kC, JsonText(""), Reader::kOptionalString, "invalid JSON: the text is empty"},
      {kF, JsonText(""), Reader::kOptionalString, "ok: none"},  // no arguments at all
      {kF, JsonText(""), Reader::kString, "missing required key"},
      {kF, JsonText(" "), Reader::kString, "the arguments are not valid JSON"},
      {kC, JsonText("{"), Reader::kJson, "invalid JSON: bad structure"},
      {kF, JsonText("{"), Reader::kJson, "the arguments are not valid JSON"},
      {kC, JsonText("[1]"), Reader::kString, "command op missing required key k"},
      {kF, JsonText("[1]"), Reader::kString, "the arguments are not a JSON object"},
      {kF, JsonText("[1]"), Reader::kIds, "the arguments are not a JSON object"},
      // Null: a value of the wrong type for commands, not given for facilities.
      {kC, JsonText(R"({"k":null})"), Reader::kOptionalString,
       "invalid type: null, expected a string"},
      {kF, JsonText(R"({"k":null})"), Reader::kOptionalString, "ok: none"},
      {kF, JsonText(R"({"k":null})"), Reader::kId, "missing required key"},
      {kC, JsonText(R"({"k":null})"), Reader::kJson, "ok: null"},
      {kF, JsonText(R"({})"), Reader::kJson, "ok: null"},
      {kF, JsonText(R"({"k":{"a": [1, 2]}})"), Reader::kJson, R"(ok: {"a":[1,2]})"},
      // Strings.
      {kC, JsonText(R"({"k":"a"})"), Reader::kString, "ok: a"},
      {kC, JsonText(R"({"k":true})"), Reader::kString,
       "invalid type: boolean `true`, expected a string"},
      {kF, JsonText(R"({"k":true})"), Reader::kString, "expected a string"},
      {kF, JsonText(R"({"k":"a","k":"b"})"), Reader::kString, "ok: a"},
      // Booleans: the required one words every failure alike.
      {kF, JsonText(R"({"k":false})"), Reader::kBoolean, "ok: false"},
      {kF, JsonText(R"({})"), Reader::kBoolean, "expected a boolean"},
      {kF, JsonText(R"({"k":1})"), Reader::kBoolean, "expected a boolean"},
      {kF, JsonText("{"), Reader::kBoolean, "expected a boolean"},
      {kC, JsonText(R"({"k":null})"), Reader::kBoolean, "expected a boolean"},
      {kF, JsonText(R"({"k":true})"), Reader::kOptionalBool, "ok: true"},
      {kF, JsonText(R"({"k":"yes"})"), Reader::kOptionalBool, "expected a boolean"},
      {kC, JsonText(R"({"k":"yes"})"), Reader::kOptionalBool,
       R"(invalid type: string "yes", expected a boolean)"},
      // Ids: whole numbers that fit 32 bits.
      {kF, JsonText(R"({"k":4294967295})"), Reader::kId, "ok: 4294967295"},
      {kF, JsonText(R"({"k":7.0})"), Reader::kId, "ok: 7"},
      {kF, JsonText(R"({"k":4294967296})"), Reader::kId,
       "expected a whole number from 0 to 4294967295"},
      {kF, JsonText(R"({"k":-1})"), Reader::kId, "expected a whole number from 0 to 4294967295"},
      {kF, JsonText(R"({"k":1.5})"), Reader::kId, "expected a whole number from 0 to 4294967295"},
      {kF, JsonText(R"({"k":"1"})"), Reader::kId, "expected a number"},
      {kC, JsonText(R"({"k":1.5})"), Reader::kId,
       "invalid type: floating point `1.5`, expected a whole number from 0 to 4294967295"},
      {kC, JsonText(R"({})"), Reader::kId, "command op missing required key k"},
      // Arrays.
      {kF, JsonText(R"({"k":["a","b"]})"), Reader::kStrings, "ok: [a][b]"},
      {kF, JsonText(R"({"k":"a"})"), Reader::kStrings, "expected an array of strings"},
      {kF, JsonText(R"({"k":["a",1]})"), Reader::kStrings, "expected an array of strings"},
      {kC, JsonText(R"({"k":["a",1]})"), Reader::kStrings,
       "invalid type: integer `1`, expected a string"},
      {kC, JsonText(R"({"k":{}})"), Reader::kStrings, "invalid type: map, expected a sequence"},
      {kF, JsonText(R"({})"), Reader::kIds, "ok: "},
      {kF, JsonText(R"({"k":[3,0]})"), Reader::kIds, "ok: [3][0]"},
      {kF, JsonText(R"({"k":[3,-1]})"), Reader::kIds, "expected an array of ids"},
      {kC, JsonText(R"({"k":[3,-1]})"), Reader::kIds,
       "invalid type: integer `-1`, expected a whole number from 0 to 4294967295"},
      // File filters.
      {kF, JsonText(R"({"k":[{"name":"문서","extensions":["txt","md"]}]})"), Reader::kFilters,
       "ok: 문서:[txt][md]"},
      {kF, JsonText(R"({"k":[{"name":"a","extensions":[1]}]})"), Reader::kFilters,
       R"(expected an array of {"name": string, "extensions": [string]})"},
      {kF, JsonText(R"({"k":[{"extensions":[]}]})"), Reader::kFilters,
       R"(expected an array of {"name": string, "extensions": [string]})"},
      {kF, JsonText(R"({"k":null})"), Reader::kFilters, "ok: "},
  };
  // Each case gets a fresh CallArguments. On a mismatch the note shows the wording, the JSON text
  // (or "bytes") and the reader's enum number.
  for (const auto& c : cases) {
    CallArguments args("op", c.payload, c.wording);
    // get_if yields null when the payload holds RawBytes, which the note prints as "bytes".
    const auto* text = std::get_if<JsonText>(&c.payload);
    EXPECT_EQ(read(args, c.reader, "k"), c.outcome)
        << (c.wording == kC ? "command " : "facility ") << (text ? *text : "bytes") << " reader "
        << static_cast<int>(c.reader);
  }
}

// Every refusal has one shape: the key and the call name in backticks, then ": " and the reason.
// It is the same whether the message is built directly, comes from a failed reader, or comes from
// invalid() with a reason the caller chooses.
TEST(CallArguments, OneMessageForEveryRefusedArgument) {
  EXPECT_EQ(invalid_args_message("menu:set_text", "text", "expected a string"),
            "invalid args `text` for command `menu:set_text`: expected a string");
  CallArguments args("fs:exists", JsonText("{}"), ArgumentWording::kFacility);
  EXPECT_EQ(args.string("path").message(),
            "invalid args `path` for command `fs:exists`: missing required key");
  EXPECT_EQ(args.invalid("path", "why"), "invalid args `path` for command `fs:exists`: why");
}

}  // namespace
}  // namespace ondrel::shell
