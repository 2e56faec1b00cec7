#pragma once

#include <string>

namespace ondrel::core {

// "{description} (os error {errnum})", e.g. "No such file or directory (os error 2)".
std::string os_error_text(int errnum);

}  // namespace ondrel::core
