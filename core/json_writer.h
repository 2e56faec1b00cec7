#pragma once

#include <string>
#include <string_view>

namespace ondrel::core {

// Appends `utf8` as a JSON string literal: quotation mark, reverse solidus and
// U+0000..U+001F escaped (\b \t \n \f \r, otherwise \u00xx in lower-case hex);
// everything else written as it is.
void append_json_string(std::string& out, std::string_view utf8);
std::string json_string(std::string_view utf8);

// Same, but U+2028 and U+2029 are escaped too, so the literal can be placed
// inside a script without ending a line there.
std::string script_string_literal(std::string_view utf8);

}  // namespace ondrel::core
