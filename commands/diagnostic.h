#pragma once

#include <string_view>

namespace ondrel::commands {

// Writes "[ondrel] {command}: {text}" and a line feed to standard error in
// one write, so lines of concurrent tasks never interleave.
void write_diagnostic(std::string_view command, std::string_view text);

}  // namespace ondrel::commands
