// Our own rather than a library's: the escaping rules of the answers are
// exact (lower-case \u00xx, "/" and DEL as they are, U+2028/U+2029 only in
// script literals), and a 67 MB member is appended once, eight bytes a step,
// without a copy.
#include "core/json_writer.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace ondrel::core {
namespace {

// Bytes that end a run of text copied as it is: the control characters,
// quotation mark and reverse solidus; 0xE2 too when U+2028/U+2029 are escaped
// (it leads both).
constexpr std::array<bool, 256> make_stop_table(bool line_separators) {
  std::array<bool, 256> t{};
  for (int c = 0; c < 0x20; ++c) t[c] = true;
  t['"'] = true;
  t['\\'] = true;
  if (line_separators) t[0xE2] = true;
  return t;
}
constexpr auto kJsonStops = make_stop_table(false);
constexpr auto kScriptStops = make_stop_table(true);

constexpr std::uint64_t kOnes = 0x0101010101010101ull;
constexpr std::uint64_t kHigh = 0x8080808080808080ull;

std::uint64_t has_byte(std::uint64_t w, unsigned char c) {
  const std::uint64_t x = w ^ (kOnes * c);
  return (x - kOnes) & ~x & kHigh;
}

// Whether any of the eight bytes of `w` is a stop byte (exact as a whole,
// though the flag may not point at the right byte).
bool word_has_stop(std::uint64_t w, bool line_separators) {
  const std::uint64_t control = (w - kOnes * 0x20) & ~w & kHigh;
  return (control | has_byte(w, '"') | has_byte(w, '\\') |
          (line_separators ? has_byte(w, 0xE2) : 0)) != 0;
}

void append_escape(std::string& out, unsigned char c) {
  static constexpr char kHex[] = "0123456789abcdef";
  switch (c) {
    case '"':
      out += "\\\"";
      return;
    case '\\':
      out += "\\\\";
      return;
    case '\b':
      out += "\\b";
      return;
    case '\t':
      out += "\\t";
      return;
    case '\n':
      out += "\\n";
      return;
    case '\f':
      out += "\\f";
      return;
    case '\r':
      out += "\\r";
      return;
    default: {
      const char u[] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 0xF]};
      out.append(u, sizeof u);
    }
  }
}

// The escape of stop byte `c` is two bytes (\" \\ \b \t \n \f \r) or six (\u00xx).
std::size_t escape_size(unsigned char c) {
  switch (c) {
    case '"':
    case '\\':
    case '\b':
    case '\t':
    case '\n':
    case '\f':
    case '\r':
      return 2;
    default:
      return 6;
  }
}

void append_contents(std::string& out, std::string_view text, bool line_separators) {
  const auto& stops = line_separators ? kScriptStops : kJsonStops;
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  std::size_t run = 0;
  for (std::size_t i = 0; i < n; ++i) {
    // Skip eight bytes at a time through text that needs no escape.
    std::uint64_t w;
    while (i + 8 <= n && (std::memcpy(&w, s + i, 8), !word_has_stop(w, line_separators))) i += 8;
    if (i >= n) break;
    const unsigned char c = s[i];
    if (!stops[c]) continue;
    if (c == 0xE2) {
      // U+2028 is E2 80 A8 and U+2029 is E2 80 A9; other E2 sequences stay.
      if (i + 2 < n && s[i + 1] == 0x80 && (s[i + 2] == 0xA8 || s[i + 2] == 0xA9)) {
        out.append(text.data() + run, i - run);
        out += s[i + 2] == 0xA8 ? "\\u2028" : "\\u2029";
        i += 2;
        run = i + 1;
      }
      continue;
    }
    out.append(text.data() + run, i - run);
    append_escape(out, c);
    run = i + 1;
  }
  out.append(text.data() + run, n - run);
}

void append_literal(std::string& out, std::string_view text, bool line_separators) {
  out.push_back('"');
  append_contents(out, text, line_separators);
  out.push_back('"');
}

}  // namespace

void append_json_string_contents(std::string& out, std::string_view utf8) {
  append_contents(out, utf8, false);
}

std::size_t json_string_contents_size(std::string_view utf8) {
  const auto* s = reinterpret_cast<const unsigned char*>(utf8.data());
  const std::size_t n = utf8.size();
  std::size_t size = n;
  for (std::size_t i = 0; i < n; ++i) {
    std::uint64_t w;
    while (i + 8 <= n && (std::memcpy(&w, s + i, 8), !word_has_stop(w, false))) i += 8;
    if (i >= n) break;
    if (kJsonStops[s[i]]) size += escape_size(s[i]) - 1;
  }
  return size;
}

void append_json_string(std::string& out, std::string_view utf8) {
  append_literal(out, utf8, false);
}

std::string json_string(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size() + 2);
  append_json_string(out, utf8);
  return out;
}

std::string script_string_literal(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size() + 2);
  append_literal(out, utf8, true);
  return out;
}

void JsonWriter::before_value() {
  if (!first_) out_.push_back(',');
  first_ = false;
}

JsonWriter& JsonWriter::open(char bracket) {
  before_value();
  out_.push_back(bracket);
  first_ = true;
  return *this;
}

JsonWriter& JsonWriter::close(char bracket) {
  out_.push_back(bracket);
  first_ = false;
  return *this;
}

JsonWriter& JsonWriter::begin_object() { return open('{'); }
JsonWriter& JsonWriter::end_object() { return close('}'); }
JsonWriter& JsonWriter::begin_array() { return open('['); }
JsonWriter& JsonWriter::end_array() { return close(']'); }

JsonWriter& JsonWriter::key(std::string_view utf8) {
  before_value();
  append_json_string(out_, utf8);
  out_.push_back(':');
  first_ = true;
  return *this;
}

JsonWriter& JsonWriter::string(std::string_view utf8) {
  before_value();
  append_json_string(out_, utf8);
  return *this;
}

JsonWriter& JsonWriter::integer(long long value) { return raw(std::to_string(value)); }

JsonWriter& JsonWriter::boolean(bool value) { return raw(json_bool(value)); }

JsonWriter& JsonWriter::null() { return raw("null"); }

JsonWriter& JsonWriter::raw(std::string_view json) {
  before_value();
  out_.append(json);
  return *this;
}

std::string json_bool(bool value) { return value ? "true" : "false"; }

}  // namespace ondrel::core
