#pragma once

#include <string_view>

namespace ondrel::commands {

// Whether open_external may hand `url` to the system launcher: an absolute
// URL with the scheme http, https, mailto or tel (any letter case), free of
// blanks and control characters. Anything else could make the launcher start
// a program or open a file share.
bool is_launchable_url(std::string_view url);

}  // namespace ondrel::commands
