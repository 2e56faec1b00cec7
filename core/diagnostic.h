#pragma once

#include <string_view>

namespace ondrel::core {

// Writes "[ondrel] {text}" and a line feed to standard error in one write, so
// lines of concurrent threads never interleave. The one writer of diagnostics.
void write_diagnostic(std::string_view text);

// "[ondrel] {subject}: {text}", as write_diagnostic.
void write_diagnostic(std::string_view subject, std::string_view text);

}  // namespace ondrel::core
