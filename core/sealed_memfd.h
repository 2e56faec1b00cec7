#pragma once

#include <string_view>

#include "core/os_error.h"
#include "core/unique_fd.h"

namespace ondrel::core {

// An anonymous file in memory holding `bytes`, sealed so that neither its
// size nor its contents can change again: another process it is handed to
// may map it and read it without guarding against a writer. `name` only
// shows in /proc, for debugging.
OsResult<UniqueFd> sealed_memfd(const char* name, std::string_view bytes);

}  // namespace ondrel::core
