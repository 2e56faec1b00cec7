#pragma once

#include <optional>
#include <string>
#include <vector>

namespace ondrel::app {

// Arguments after the program's own path that name documents: in order, each
// one that does not begin with "-" and names an existing regular file
// (symbolic links followed), kept exactly as given. Arguments that are not
// valid UTF-8 are skipped: the pending document is held as text.
std::vector<std::string> documents_on_command_line(const std::vector<std::string>& args);

// The first of them: the document waiting for the page at start.
std::optional<std::string> initial_pending_document(const std::vector<std::string>& args);

}  // namespace ondrel::app
