#include "commands/arguments.h"

#include <simdjson.h>

#include <charconv>
#include <cstdio>
#include <optional>
#include <variant>

#include "core/json_arguments.h"
#include "core/large_buffer.h"

namespace ondrel::commands {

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

std::string invalid_type(const Element& v, const char* expected) {
  return "invalid type: " + describe(v) + ", expected " + expected;
}

}  // namespace

// The arguments object, parsed on first use and kept for the later keys.
// The DOM parser validates the whole text up front, so an ill-formed text
// fails every key alike. An integer beyond 64 bits is held as the nearest
// double. Two kinds of text that look valid count as ill-formed: a "\u"
// escape of a lone surrogate (it has no UTF-8 form) and a number beyond the
// range of doubles. Of a key given twice, the first value counts.
struct Arguments::Parsed {
  std::optional<core::JsonArguments> json;  // none: a bytes payload

  explicit Parsed(const shell::Payload& payload) {
    if (const auto* text = std::get_if<shell::JsonText>(&payload)) json.emplace(*text);
  }

  // The value of `key`, or the reason why there is none.
  std::variant<Element, std::string> find(const std::string& command, std::string_view key) const {
    if (!json) {
      return "command " + command + " expected a value for key " + std::string(key) +
             " but the IPC call used a bytes payload";
    }
    if (json->shape() == core::JsonArguments::Shape::kNotJson)
      return std::string(parse_error_text(json->parse_error()));
    // A payload that is valid JSON but no object has no keys at all.
    if (auto value = json->member(key)) return *value;
    return "command " + command + " missing required key " + std::string(key);
  }
};

Arguments::Arguments(std::string_view command, const shell::Payload& payload)
    : command_(command), payload_(payload) {}

Arguments::~Arguments() = default;

Arguments::Parsed& Arguments::parsed() {
  if (!parsed_) parsed_ = std::make_unique<Parsed>(payload_);
  return *parsed_;
}

Result<std::string> Arguments::string(std::string_view key) {
  auto found = parsed().find(command_, key);
  std::string reason;
  if (auto* v = std::get_if<Element>(&found)) {
    std::string_view s;
    if (v->get_string().get(s) == simdjson::SUCCESS) return copy_text(s);
    reason = invalid_type(*v, "a string");
  } else {
    reason = std::move(std::get<std::string>(found));
  }
  return Result<std::string>::failure(failure_message(key, reason));
}

Result<std::vector<std::string>> Arguments::string_array(std::string_view key) {
  auto found = parsed().find(command_, key);
  std::string reason;
  if (auto* v = std::get_if<Element>(&found)) {
    simdjson::dom::array array;
    if (v->get_array().get(array) != simdjson::SUCCESS) {
      reason = invalid_type(*v, "a sequence");
    } else {
      std::vector<std::string> strings;
      strings.reserve(array.size());
      for (Element item : array) {
        std::string_view s;
        if (item.get_string().get(s) != simdjson::SUCCESS) {
          reason = invalid_type(item, "a string");
          break;
        }
        strings.emplace_back(s);
      }
      if (reason.empty()) return strings;
    }
  } else {
    reason = std::move(std::get<std::string>(found));
  }
  return Result<std::vector<std::string>>::failure(failure_message(key, reason));
}

std::string Arguments::failure_message(std::string_view key, std::string_view reason) const {
  return "invalid args `" + std::string(key) + "` for command `" + command_ +
         "`: " + std::string(reason);
}

}  // namespace ondrel::commands
