/*
 * Tests FacilityArgs, which reads one named argument of a command from its payload and words every
 * failure with the key and the command.
 */
#include "shell/facilities/facility_args.h"

#include <gtest/gtest.h>

#include <tuple>

namespace ondrel::shell::facilities {
namespace {

// Every failure message starts with this text, naming the key and the command.
constexpr char kPrefix[] = "invalid args `path` for command `fs:exists`: ";

// JSON null counts as an absent key, empty text counts as no arguments, and a raw-bytes payload is
// refused outright.
TEST(FacilityArgs, NullCountsAsNotGivenAndEveryPayloadFailureIsWorded) {
  const std::tuple<Payload, std::string_view> cases[] = {
      {JsonText(R"({"path":"/a"})"), "/a"},
      {JsonText(R"({"path":null})"), "missing required key"},
      {JsonText("{}"), "missing required key"},
      {JsonText(""), "missing required key"},  // no arguments at all
      {JsonText("[1]"), "the arguments are not a JSON object"},
      {JsonText("{"), "the arguments are not valid JSON"},
      {JsonText(R"({"path":1})"), "expected a string"},
      {RawBytes{1, 2}, "expected a JSON object, got raw bytes"},
  };
  for (const auto& [payload, expected] : cases) {
    auto path = FacilityArgs("fs:exists", payload).string("path");
    // On success the value is compared, and on failure the message with the prefix is compared.
    EXPECT_EQ(path.ok() ? path.value() : path.message(),
              path.ok() ? std::string(expected) : kPrefix + std::string(expected));
  }
  // The optional getters answer nullopt for null, while json() returns the value's own text, here
  // null.
  FacilityArgs args("fs:mkdir", JsonText(R"({"recursive":null,"title":null})"));
  EXPECT_EQ(args.optional_bool("recursive").value(), std::nullopt);
  EXPECT_EQ(args.optional_string("title").value(), std::nullopt);
  EXPECT_EQ(args.json("title").value(), "null");
}

}  // namespace
}  // namespace ondrel::shell::facilities
