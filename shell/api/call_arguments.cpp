#include "shell/api/call_arguments.h"

#include <simdjson.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <variant>

#include "core/json_arguments.h"
#include "core/large_buffer.h"

namespace ondrel::shell {

namespace {

using Element = simdjson::dom::element;

const char* parse_error_text(simdjson::error_code error) {
  switch (error) {
    case simdjson::EMPTY:
      return "invalid JSON: the text is empty";
    case simdjson::DEPTH_ERROR:
      return "invalid JSON: nested too deeply";
    case simdjson::UTF8_ERROR:
      return "invalid JSON: not valid UTF-8";
    case simdjson::STRING_ERROR:
      return "invalid JSON: bad escape or lone surrogate in a string";
    case simdjson::UNCLOSED_STRING:
      return "invalid JSON: unclosed string";
    case simdjson::UNESCAPED_CHARS:
      return "invalid JSON: control character in a string";
    case simdjson::NUMBER_ERROR:
    case simdjson::NUMBER_OUT_OF_RANGE:
      return "invalid JSON: bad or out-of-range number";
    case simdjson::T_ATOM_ERROR:
    case simdjson::F_ATOM_ERROR:
    case simdjson::N_ATOM_ERROR:
      return "invalid JSON: bad literal";
    case simdjson::CAPACITY:
      return "invalid JSON: the text is too large";
    case simdjson::MEMALLOC:
      return "out of memory reading the arguments";
    default:
      return "invalid JSON: bad structure";
  }
}

// Writes a string value as a debug form: quoted, with quotation mark,
// reverse solidus, \n \t \r and other control characters escaped.
std::string quoted(std::string_view s) {
  std::string out = "\"";
  out.reserve(s.size() + 2);
  for (std::size_t i = 0; i < s.size(); ++i) {
    const auto c = static_cast<unsigned char>(s[i]);
    unsigned code = c;
    std::size_t width = 1;
    if (c == 0xC2 && i + 1 < s.size()) {  // U+0080..U+00BF: C1 controls live here
      code = (static_cast<unsigned char>(s[i + 1]) & 0x3F) | 0x80;
      width = 2;
    }
    switch (code) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        if (code < 0x20 || (code >= 0x7F && code <= 0x9F)) {
          char buf[12];
          std::snprintf(buf, sizeof buf, "\\u{%x}", code);
          out += buf;
        } else {
          out.append(s.data() + i, width);
        }
    }
    i += width - 1;
  }
  out += '"';
  return out;
}

// A double in plain decimal notation, as "integer `5`" writes an integer:
// the shortest digits that read back as the same double, placed without an
// exponent (zeros fill up to the decimal point), and a whole value keeps a
// ".0" so it still reads as a floating point number ("5.0", "-0.0",
// "18446744073709552000.0" for 2**64).
std::string float_text(double d) {
  char buf[32];
  const auto end = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::scientific).ptr;
  std::string_view scientific(buf, static_cast<std::size_t>(end - buf));  // "-1.25e+02"
  std::string text;
  if (scientific.starts_with('-')) {
    text = "-";
    scientific.remove_prefix(1);
  }
  const std::size_t e = scientific.find('e');
  std::string digits;
  for (char c : scientific.substr(0, e))
    if (c != '.') digits.push_back(c);
  std::string_view exponent_text = scientific.substr(e + 1);
  if (exponent_text.starts_with('+')) exponent_text.remove_prefix(1);
  int exponent = 0;
  std::from_chars(exponent_text.data(), exponent_text.data() + exponent_text.size(), exponent);
  // Digits before the decimal point.
  const long point = static_cast<long>(exponent) + 1;
  if (point <= 0) {
    text += "0." + std::string(static_cast<std::size_t>(-point), '0') + digits;
  } else if (static_cast<std::size_t>(point) >= digits.size()) {
    text += digits + std::string(static_cast<std::size_t>(point) - digits.size(), '0') + ".0";
  } else {
    text += digits.substr(0, static_cast<std::size_t>(point)) + "." +
            digits.substr(static_cast<std::size_t>(point));
  }
  return text;
}

// How a JSON value is named in "invalid type: {found}, expected {expected}".
std::string describe(const Element& v) {
  switch (v.type()) {
    case simdjson::dom::element_type::NULL_VALUE:
      return "null";
    case simdjson::dom::element_type::BOOL:
      return bool(v.get_bool().value_unsafe()) ? "boolean `true`" : "boolean `false`";
    case simdjson::dom::element_type::INT64:
      return "integer `" + std::to_string(v.get_int64().value_unsafe()) + "`";
    case simdjson::dom::element_type::UINT64:
      return "integer `" + std::to_string(v.get_uint64().value_unsafe()) + "`";
    case simdjson::dom::element_type::DOUBLE:
      return "floating point `" + float_text(v.get_double().value_unsafe()) + "`";
    case simdjson::dom::element_type::STRING:
      return "string " + quoted(v.get_string().value_unsafe());
    case simdjson::dom::element_type::ARRAY:
      return "sequence";
    case simdjson::dom::element_type::OBJECT:
      return "map";
  }
  return "unknown value";
}

// A string value as our own text; a large one (a save's Base64 data) is put
// in huge pages where the system offers them, as it is filled at once.
std::string copy_text(std::string_view s) {
  std::string text;
  text.reserve(s.size());
  core::prefer_huge_pages(text.data(), text.capacity());
  text.append(s);
  return text;
}

// What a reader expected, in each wording's words: kFacility says
// "expected {facility}", kCommand "invalid type: {found}, expected {command}".
struct Expected {
  const char* facility;
  const char* command;
};
constexpr Expected kString{"a string", "a string"};
constexpr Expected kBoolean{"a boolean", "a boolean"};
constexpr Expected kNumber{"a number", "a number"};
constexpr Expected kWhole{"a whole number from 0 to 4294967295",
                          "a whole number from 0 to 4294967295"};
constexpr Expected kStringArray{"an array of strings", "a sequence"};
constexpr Expected kStringItem{"an array of strings", "a string"};
constexpr Expected kIdArray{"an array of ids", "a sequence"};
constexpr Expected kIdItem{"an array of ids", "a whole number from 0 to 4294967295"};
constexpr Expected kFilters{R"(an array of {"name": string, "extensions": [string]})",
                            R"(an array of {"name": string, "extensions": [string]})"};

std::optional<std::uint32_t> whole_number(const Element& value) {
  double n = 0;
  if (value.get_double().get(n) != simdjson::SUCCESS || n < 0 || n > 4294967295.0 ||
      n != std::floor(n))
    return std::nullopt;
  return static_cast<std::uint32_t>(n);
}

}  // namespace

std::string invalid_args_message(std::string_view name, std::string_view key,
                                 std::string_view reason) {
  return "invalid args `" + std::string(key) + "` for command `" + std::string(name) +
         "`: " + std::string(reason);
}

// The arguments object, parsed once and kept for every key.
// The DOM parser validates the whole text up front, so an ill-formed text
// fails every key alike. An integer beyond 64 bits is held as the nearest
// double. Two kinds of text that look valid count as ill-formed: a "\u"
// escape of a lone surrogate (it has no UTF-8 form) and a number beyond the
// range of doubles.
struct CallArguments::Parsed {
  const std::string& name;
  ArgumentWording wording;
  bool bytes = false;                       // the page passed raw bytes
  std::optional<core::JsonArguments> json;  // none: raw bytes, or a facility call without any

  Parsed(const std::string& name, const Payload& payload, ArgumentWording wording)
      : name(name), wording(wording) {
    const auto* text = std::get_if<JsonText>(&payload);
    bytes = text == nullptr;
    if (bytes || (text->empty() && wording == ArgumentWording::kFacility)) return;
    json.emplace(*text);
  }

  bool facility() const { return wording == ArgumentWording::kFacility; }

  // The value of `key`; nullopt when it is not given; or the reason why the
  // arguments cannot be read at all.
  std::variant<std::optional<Element>, std::string> find(std::string_view key) const {
    if (bytes) {
      if (facility()) return std::string("expected a JSON object, got raw bytes");
      return "command " + name + " expected a value for key " + std::string(key) +
             " but the IPC call used a bytes payload";
    }
    const auto shape = json ? json->shape() : core::JsonArguments::Shape::kObject;
    if (shape == core::JsonArguments::Shape::kNotJson) {
      if (facility()) return std::string("the arguments are not valid JSON");
      return std::string(parse_error_text(json->parse_error()));
    }
    // A command's payload that is valid JSON but no object has no keys at all.
    if (shape == core::JsonArguments::Shape::kNotObject && facility())
      return std::string("the arguments are not a JSON object");
    auto value = json ? json->member(key) : std::nullopt;
    // A facility argument given as null counts as one not given.
    if (value && value->is_null() && facility()) return std::nullopt;
    return value;
  }

  std::string missing(std::string_view key) const {
    if (facility()) return "missing required key";
    return "command " + name + " missing required key " + std::string(key);
  }

  std::string mismatch(const Element& found, const Expected& expected) const {
    if (facility()) return std::string("expected ") + expected.facility;
    return "invalid type: " + describe(found) + ", expected " + expected.command;
  }
};

CallArguments::CallArguments(std::string_view name, const Payload& payload, ArgumentWording wording)
    : name_(name), parsed_(std::make_unique<Parsed>(name_, payload, wording)) {}

CallArguments::~CallArguments() = default;

std::string CallArguments::invalid(std::string_view key, std::string_view reason) const {
  return invalid_args_message(name_, key, reason);
}

// Looks `key` up into `value` (a std::optional<Element>), or returns R's
// failure when the arguments cannot be read.
#define ONDREL_FIND_OR_FAIL(R, value, key)                     \
  auto found_##value = parsed().find(key);                     \
  if (auto* reason = std::get_if<std::string>(&found_##value)) \
    return R::failure(invalid(key, *reason));                  \
  const std::optional<Element> value = std::get<std::optional<Element>>(found_##value)

Result<std::optional<std::string>> CallArguments::optional_string(std::string_view key) {
  using R = Result<std::optional<std::string>>;
  ONDREL_FIND_OR_FAIL(R, value, key);
  if (!value) return R(std::nullopt);
  std::string_view text;
  if (value->get_string().get(text) != simdjson::SUCCESS)
    return R::failure(invalid(key, parsed().mismatch(*value, kString)));
  return R(copy_text(text));
}

Result<std::string> CallArguments::string(std::string_view key) {
  using R = Result<std::string>;
  auto text = optional_string(key);
  if (!text.ok()) return R::failure(text.message());
  if (!text.value()) return R::failure(invalid(key, parsed().missing(key)));
  return R(std::move(*text.value()));
}

Result<std::optional<bool>> CallArguments::optional_bool(std::string_view key) {
  using R = Result<std::optional<bool>>;
  ONDREL_FIND_OR_FAIL(R, value, key);
  if (!value) return R(std::nullopt);
  bool flag = false;
  if (value->get_bool().get(flag) != simdjson::SUCCESS)
    return R::failure(invalid(key, parsed().mismatch(*value, kBoolean)));
  return R(flag);
}

Result<bool> CallArguments::boolean(std::string_view key) {
  auto flag = optional_bool(key);
  if (flag.ok() && flag.value()) return *flag.value();
  // What went wrong is left unsaid, as the operations that need one always have.
  return Result<bool>::failure(invalid(key, "expected a boolean"));
}

Result<double> CallArguments::number(std::string_view key) {
  using R = Result<double>;
  ONDREL_FIND_OR_FAIL(R, value, key);
  if (!value) return R::failure(invalid(key, parsed().missing(key)));
  double number = 0;
  if (value->get_double().get(number) != simdjson::SUCCESS || !std::isfinite(number))
    return R::failure(invalid(key, parsed().mismatch(*value, kNumber)));
  return R(number);
}

Result<std::uint32_t> CallArguments::id(std::string_view key) {
  using R = Result<std::uint32_t>;
  auto number = this->number(key);
  if (!number.ok()) return R::failure(number.message());
  ONDREL_FIND_OR_FAIL(R, value, key);  // a number: given
  auto id = whole_number(*value);
  if (!id) return R::failure(invalid(key, parsed().mismatch(*value, kWhole)));
  return R(*id);
}

Result<std::vector<std::string>> CallArguments::string_array(std::string_view key) {
  using R = Result<std::vector<std::string>>;
  ONDREL_FIND_OR_FAIL(R, value, key);
  if (!value) return R::failure(invalid(key, parsed().missing(key)));
  simdjson::dom::array array;
  if (value->get_array().get(array) != simdjson::SUCCESS)
    return R::failure(invalid(key, parsed().mismatch(*value, kStringArray)));
  std::vector<std::string> items;
  items.reserve(array.size());
  for (Element item : array) {
    std::string_view text;
    if (item.get_string().get(text) != simdjson::SUCCESS)
      return R::failure(invalid(key, parsed().mismatch(item, kStringItem)));
    items.emplace_back(text);
  }
  return R(std::move(items));
}

Result<std::vector<std::uint32_t>> CallArguments::id_array(std::string_view key) {
  using R = Result<std::vector<std::uint32_t>>;
  ONDREL_FIND_OR_FAIL(R, value, key);
  std::vector<std::uint32_t> ids;
  if (!value) return R(std::move(ids));
  simdjson::dom::array array;
  if (value->get_array().get(array) != simdjson::SUCCESS)
    return R::failure(invalid(key, parsed().mismatch(*value, kIdArray)));
  for (Element item : array) {
    auto id = whole_number(item);
    if (!id) return R::failure(invalid(key, parsed().mismatch(item, kIdItem)));
    ids.push_back(*id);
  }
  return R(std::move(ids));
}

Result<std::vector<FileFilter>> CallArguments::file_filters(std::string_view key) {
  using R = Result<std::vector<FileFilter>>;
  ONDREL_FIND_OR_FAIL(R, value, key);
  std::vector<FileFilter> filters;
  if (!value) return R(std::move(filters));
  simdjson::dom::array array;
  if (value->get_array().get(array) != simdjson::SUCCESS)
    return R::failure(invalid(key, parsed().mismatch(*value, kFilters)));
  for (Element item : array) {
    FileFilter filter;
    std::string_view name;
    simdjson::dom::array extensions;
    if (item["name"].get_string().get(name) != simdjson::SUCCESS ||
        item["extensions"].get_array().get(extensions) != simdjson::SUCCESS)
      return R::failure(invalid(key, parsed().mismatch(item, kFilters)));
    filter.name = name;
    for (Element extension : extensions) {
      std::string_view text;
      if (extension.get_string().get(text) != simdjson::SUCCESS)
        return R::failure(invalid(key, parsed().mismatch(item, kFilters)));
      filter.extensions.emplace_back(text);
    }
    filters.push_back(std::move(filter));
  }
  return R(std::move(filters));
}

Result<std::string> CallArguments::json(std::string_view key) {
  using R = Result<std::string>;
  ONDREL_FIND_OR_FAIL(R, value, key);
  if (!value) return R(std::string("null"));
  return R(simdjson::minify(*value));
}

#undef ONDREL_FIND_OR_FAIL

}  // namespace ondrel::shell
