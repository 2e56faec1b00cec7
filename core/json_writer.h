#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace ondrel::core {

// Appends `utf8` as a JSON string literal: quotation mark, reverse solidus and
// U+0000..U+001F escaped (\b \t \n \f \r, otherwise \u00xx in lower-case hex);
// everything else written as it is.
void append_json_string(std::string& out, std::string_view utf8);
std::string json_string(std::string_view utf8);

// The same without the quotation marks around it, and how many bytes that is:
// a string's contents written in pieces, into room reserved once.
void append_json_string_contents(std::string& out, std::string_view utf8);
std::size_t json_string_contents_size(std::string_view utf8);

// Same, but U+2028 and U+2029 are escaped too, so the literal can be placed
// inside a script without ending a line there.
std::string script_string_literal(std::string_view utf8);

// Writes one JSON value from its parts and places the commas itself:
//   JsonWriter().begin_object().key("x").integer(1).end_object().take()
// gives {"x":1}. Nothing between the tokens (no spaces); strings as
// append_json_string writes them.
class JsonWriter {
 public:
  JsonWriter& begin_object();
  JsonWriter& end_object();
  JsonWriter& begin_array();
  JsonWriter& end_array();
  JsonWriter& key(std::string_view utf8);
  JsonWriter& string(std::string_view utf8);
  JsonWriter& integer(long long value);
  JsonWriter& boolean(bool value);
  JsonWriter& null();
  // A value that is JSON text already.
  JsonWriter& raw(std::string_view json);
  std::string take() { return std::move(out_); }

 private:
  void before_value();
  JsonWriter& open(char bracket);
  JsonWriter& close(char bracket);
  std::string out_;
  bool first_ = true;  // nothing written yet at this level, or a key just written
};

std::string json_bool(bool value);

}  // namespace ondrel::core
