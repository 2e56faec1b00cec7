#pragma once

#include <string_view>

namespace ondrel::commands {

// Whether open_external may hand `url` to the system launcher: its scheme
// (the text before the first ":") is one of shell::kExternalSchemes in any
// letter case, and it holds no control character (C0, DEL or C1). Nothing else about
// its form is checked: the launcher gets the text unchanged and parses it
// itself. Other schemes could make the launcher start a program or open a
// file share.
bool is_launchable_url(std::string_view url);

}  // namespace ondrel::commands
