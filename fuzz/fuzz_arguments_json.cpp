// Argument decoding from any text the page could send as JSON, in the
// commands' and the facility operations' wording, and the answer writer on
// every string that decodes.
#include <simdjson.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "commands/arguments.h"
#include "core/json_writer.h"
#include "core/utf8.h"
#include "shell/facilities/facility_args.h"

namespace {

using ondrel::commands::Arguments;

// A decoded string is valid UTF-8, and written as a JSON literal it reads
// back as the same string.
void check_string(const std::string& value) {
  if (!ondrel::core::is_valid_utf8(value)) std::abort();
  simdjson::dom::parser parser;
  std::string_view back;
  if (parser.parse(ondrel::core::json_string(value)).get_string().get(back) != simdjson::SUCCESS ||
      back != value) {
    std::abort();
  }
}

void check_message(std::string_view key, std::string_view message) {
  const std::string prefix = "invalid args `" + std::string(key) + "` for command `fuzz`: ";
  if (!message.starts_with(prefix)) std::abort();
}

template <class T>
void check_failure(std::string_view key, const ondrel::Result<T>& result) {
  if (!result.ok()) check_message(key, result.message());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The first byte chooses whether the text arrives with room to parse it in
  // place (as from the bridge) or without (it is then copied).
  const bool padded = data[0] & 1;
  std::string text;
  if (padded) text.reserve(size + simdjson::SIMDJSON_PADDING);
  text.assign(reinterpret_cast<const char*>(data) + 1, size - 1);
  const ondrel::shell::Payload payload(std::move(text));

  Arguments args("fuzz", payload);
  // The keys the commands read, in the order they read them.
  for (std::string_view key : {"path", "base64Data", "suggestedName", "title", "url", "token"}) {
    auto value = args.string(key);
    if (value.ok()) {
      check_string(value.value());
    } else {
      check_message(key, value.message());
    }
  }
  auto filters = args.string_array("filters");
  if (filters.ok()) {
    for (const auto& item : filters.value()) check_string(item);
  } else {
    check_message("filters", filters.message());
  }

  // The same text as a facility operation's arguments, through every reader.
  ondrel::shell::facilities::FacilityArgs facility("fuzz", payload);
  auto path = facility.optional_string("path");
  if (path.ok() && path.value()) check_string(*path.value());
  check_failure("path", path);
  check_failure("flag", facility.boolean("flag"));
  check_failure("rid", facility.id("rid"));
  check_failure("items", facility.id_array("items"));
  check_failure("filters", facility.file_filters("filters"));
  auto json = facility.json("icon");
  check_failure("icon", json);
  simdjson::dom::parser parser;
  if (json.ok() && parser.parse(json.value()).error() != simdjson::SUCCESS) std::abort();
  return 0;
}
