/*
 * Implements the typed argument readers over one JSON payload. The constructor looks at the
 * payload once and records in Parsed why it is unusable. Each reader then either reports that
 * error under its own key, or looks the key up, treats null as absent and checks the value's type.
 * Every failure names the key and the operation. Required readers fail on a missing key, optional
 * ones yield nullopt, and file_filters and id_array yield an empty list.
 */
#include "shell/facilities/facility_args.h"

#include <simdjson.h>

#include <cmath>
#include <variant>

#include "core/json_arguments.h"

namespace ondrel::shell {

struct FacilityArgs::Parsed {
  std::optional<core::JsonArguments> json;  // none: no arguments were passed at all
  std::string error;                        // set when the payload is not a JSON object
};

namespace {

using Element = simdjson::dom::element;

}  // namespace

FacilityArgs::FacilityArgs(std::string_view operation, const Payload& payload)
    : operation_(operation), parsed_(std::make_unique<Parsed>()) {
  // Raw bytes cannot carry named arguments, so every reader on such a payload fails with this
  // text.
  const auto* text = std::get_if<JsonText>(&payload);
  if (text == nullptr) {
    parsed_->error = "expected a JSON object, got raw bytes";
    return;
  }
  // Empty text leaves json unset, so every key reads as absent rather than as an error.
  if (text->empty()) return;  // no arguments: an empty object
  const auto& json = parsed_->json.emplace(*text);
  if (json.shape() == core::JsonArguments::Shape::kNotJson)
    parsed_->error = "the arguments are not valid JSON";
  else if (json.shape() == core::JsonArguments::Shape::kNotObject)
    parsed_->error = "the arguments are not a JSON object";
}

FacilityArgs::~FacilityArgs() = default;

// For example, key "path", operation "fs:exists" and reason "missing required key" give: invalid
// args `path` for command `fs:exists`: missing required key.
std::string FacilityArgs::failure(std::string_view key, std::string_view reason) const {
  return "invalid args `" + std::string(key) + "` for command `" + operation_ +
         "`: " + std::string(reason);
}

namespace {

// The member `key`, or nullopt when it is absent or null: here a null
// argument counts as one not given.
std::optional<Element> member(const std::optional<core::JsonArguments>& json,
                              std::string_view key) {
  // Without parsed JSON, which is the case for an empty payload, every key is absent.
  auto value = json ? json->member(key) : std::nullopt;
  if (value && value->is_null()) return std::nullopt;
  return value;
}

}  // namespace

// Needs a parameter named key in scope; it returns the stored payload error first, then declares
// value as the member, which is nullopt when the member is absent or null.
#define ONDREL_ARGS_PREAMBLE(R)                                                 \
  if (!parsed_->error.empty()) return R::failure(failure(key, parsed_->error)); \
  auto value = member(parsed_->json, key)

Result<std::optional<std::string>> FacilityArgs::optional_string(std::string_view key) {
  using R = Result<std::optional<std::string>>;
  ONDREL_ARGS_PREAMBLE(R);
  if (!value) return R(std::nullopt);
  std::string_view text;
  if (value->get_string().get(text) != simdjson::SUCCESS)
    return R::failure(failure(key, "expected a string"));
  return R(std::string(text));
}

// Built on optional_string, so a wrong type fails as "expected a string" and only an absent or
// null key fails as missing.
Result<std::string> FacilityArgs::string(std::string_view key) {
  using R = Result<std::string>;
  auto text = optional_string(key);
  if (!text.ok()) return R::failure(text.message());
  if (!text.value()) return R::failure(failure(key, "missing required key"));
  return R(std::move(*text.value()));
}

Result<std::optional<bool>> FacilityArgs::optional_bool(std::string_view key) {
  using R = Result<std::optional<bool>>;
  ONDREL_ARGS_PREAMBLE(R);
  if (!value) return R(std::nullopt);
  bool flag = false;
  if (value->get_bool().get(flag) != simdjson::SUCCESS)
    return R::failure(failure(key, "expected a boolean"));
  return R(flag);
}

Result<double> FacilityArgs::number(std::string_view key) {
  using R = Result<double>;
  ONDREL_ARGS_PREAMBLE(R);
  if (!value) return R::failure(failure(key, "missing required key"));
  double number = 0;
  // A double that is not finite is refused as well as a value that is not a number.
  if (value->get_double().get(number) != simdjson::SUCCESS || !std::isfinite(number))
    return R::failure(failure(key, "expected a number"));
  return R(number);
}

Result<std::uint32_t> FacilityArgs::id(std::string_view key) {
  using R = Result<std::uint32_t>;
  auto number = this->number(key);
  if (!number.ok()) return R::failure(number.message());
  double n = number.value();
  // Only whole numbers in the uint32 range pass: 7 passes, while -1, 2.5 and 4294967296 all fail
  // before the cast is reached.
  if (n < 0 || n > 4294967295.0 || n != std::floor(n))
    return R::failure(failure(key, "expected a whole number from 0 to 4294967295"));
  return R(static_cast<std::uint32_t>(n));
}

Result<std::vector<std::string>> FacilityArgs::string_array(std::string_view key) {
  using R = Result<std::vector<std::string>>;
  ONDREL_ARGS_PREAMBLE(R);
  if (!value) return R::failure(failure(key, "missing required key"));
  simdjson::dom::array array;
  if (value->get_array().get(array) != simdjson::SUCCESS)
    return R::failure(failure(key, "expected an array of strings"));
  std::vector<std::string> items;
  // One item that is not a string fails the whole array, and no partial list is returned.
  for (Element item : array) {
    std::string_view text;
    if (item.get_string().get(text) != simdjson::SUCCESS)
      return R::failure(failure(key, "expected an array of strings"));
    items.emplace_back(text);
  }
  return R(std::move(items));
}

Result<std::vector<FileFilter>> FacilityArgs::file_filters(std::string_view key) {
  using R = Result<std::vector<FileFilter>>;
  ONDREL_ARGS_PREAMBLE(R);
  std::vector<FileFilter> filters;
  // Absent or null filters mean none, which is an empty list and not an error.
  if (!value) return R(std::move(filters));
  const char* kShape = "expected an array of {\"name\": string, \"extensions\": [string]}";
  simdjson::dom::array array;
  if (value->get_array().get(array) != simdjson::SUCCESS) return R::failure(failure(key, kShape));
  for (Element item : array) {
    FileFilter filter;
    std::string_view name;
    simdjson::dom::array extensions;
    // Each item must have a string "name" and an "extensions" array of strings; any other members
    // are not looked at.
    if (item["name"].get_string().get(name) != simdjson::SUCCESS ||
        item["extensions"].get_array().get(extensions) != simdjson::SUCCESS)
      return R::failure(failure(key, kShape));
    filter.name = name;
    for (Element extension : extensions) {
      std::string_view text;
      if (extension.get_string().get(text) != simdjson::SUCCESS)
        return R::failure(failure(key, kShape));
      filter.extensions.emplace_back(text);
    }
    filters.push_back(std::move(filter));
  }
  return R(std::move(filters));
}

Result<std::vector<std::uint32_t>> FacilityArgs::id_array(std::string_view key) {
  using R = Result<std::vector<std::uint32_t>>;
  ONDREL_ARGS_PREAMBLE(R);
  std::vector<std::uint32_t> ids;
  // Absent or null gives an empty list, while string_array fails on a missing key.
  if (!value) return R(std::move(ids));
  simdjson::dom::array array;
  if (value->get_array().get(array) != simdjson::SUCCESS)
    return R::failure(failure(key, "expected an array of ids"));
  for (Element item : array) {
    double n = 0;
    // The same whole-number check as id is applied to each item: [1, 2] passes, and [1, 1.5] fails
    // the whole array.
    if (item.get_double().get(n) != simdjson::SUCCESS || n < 0 || n > 4294967295.0 ||
        n != std::floor(n))
      return R::failure(failure(key, "expected an array of ids"));
    ids.push_back(static_cast<std::uint32_t>(n));
  }
  return R(std::move(ids));
}

Result<std::string> FacilityArgs::json(std::string_view key) {
  using R = Result<std::string>;
  ONDREL_ARGS_PREAMBLE(R);
  // An absent or null value becomes the JSON text null, so a caller such as emit always has a
  // payload to send.
  if (!value) return R(std::string("null"));
  // Returns the member re-serialised without whitespace, whatever its JSON type.
  return R(simdjson::minify(*value));
}

#undef ONDREL_ARGS_PREAMBLE

}  // namespace ondrel::shell
