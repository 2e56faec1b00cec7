#include "commands/arguments.h"

#include <simdjson.h>

#include <charconv>
#include <cstdio>
#include <optional>
#include <variant>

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

// Shortest text that reads back as the same double; a whole value keeps a
// ".0" so it still reads as a floating point number ("5.0", "-0.0").
std::string float_text(double d) {
  char buf[64];
  const auto end = std::to_chars(buf, buf + sizeof buf, d).ptr;
  std::string text(buf, end);
  if (text.find_first_of(".en") == std::string::npos) text += ".0";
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
// fails every key alike. Two kinds of text that look valid count as
// ill-formed: a "\u" escape of a lone surrogate (it has no UTF-8 form) and a
// number beyond the range of 64-bit integers and doubles. Of a key given
// twice, the first value counts.
struct Arguments::Parsed {
  bool bytes_payload = false;
  simdjson::dom::parser parser;
  simdjson::dom::element root;
  simdjson::error_code error = simdjson::SUCCESS;

  explicit Parsed(const shell::Payload& payload) {
    const auto* json = std::get_if<shell::JsonText>(&payload);
    if (json == nullptr) {
      bytes_payload = true;
      return;
    }
    // The parser reads a little past the end; a text whose buffer has that
    // room already is parsed where it lies instead of being copied.
    const bool copy = json->capacity() - json->size() < simdjson::SIMDJSON_PADDING;
    error = parser.parse(json->data(), json->size(), copy).get(root);
  }

  // The value of `key`, or the reason why there is none.
  std::variant<Element, std::string> find(const std::string& command, std::string_view key) const {
    if (bytes_payload) {
      return "command " + command + " expected a value for key " + std::string(key) +
             " but the IPC call used a bytes payload";
    }
    if (error != simdjson::SUCCESS) return std::string(parse_error_text(error));
    Element value;
    simdjson::dom::object object;
    // A payload that is valid JSON but no object has no keys at all.
    if (root.get_object().get(object) != simdjson::SUCCESS ||
        object.at_key(key).get(value) != simdjson::SUCCESS) {
      return "command " + command + " missing required key " + std::string(key);
    }
    return value;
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
