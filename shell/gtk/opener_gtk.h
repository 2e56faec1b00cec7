#pragma once

#include <memory>

#include "shell/api/opener.h"

namespace ondrel::shell::gtk {

// The system launcher (xdg-open), started without a shell and waited for.
std::unique_ptr<Opener> make_opener();

}  // namespace ondrel::shell::gtk
