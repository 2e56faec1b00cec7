#pragma once

#include <string_view>
#include <vector>

namespace ondrel::shell::facilities {

// Operations of the shell's facilities that the shell offers no page: those
// that move, resize, retitle, show, hide or close windows and web views,
// write, copy, rename or remove files, or run and steer processes. They have
// no implementation; they are named so that a page asking for one is refused
// by the permission check rather than told there is no such command.
const std::vector<std::string_view>& withheld_operations();

}  // namespace ondrel::shell::facilities
