// Temporary stand-in until registry.cpp and pending_file.cpp land.
// Delete this file in the same commit that adds them.
#include "commands/pending_file.h"
#include "commands/registry.h"

namespace ondrel::commands {

bool handle_page_command(shell::App&, shell::CommandCall&) { return false; }
void handle_opened_documents(shell::App&, const std::vector<std::string>&) {}

}  // namespace ondrel::commands
