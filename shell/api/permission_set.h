#pragma once

#include <string>
#include <vector>

namespace ondrel::shell {

// What the pages may call among the shell's own facility operations.
struct PermissionSet {
  std::vector<std::string> windows;     // window labels, matched exactly
  std::vector<std::string> contexts;    // origins; any path, query and fragment on them
  std::vector<std::string> operations;  // "<facility>:<operation>"
  // File-system scope: absolute patterns, "dir" (the directory itself) or
  // "dir/**" (everything below it). Deny wins over allow.
  std::vector<std::string> fs_allow;
  std::vector<std::string> fs_deny;
  // Opener scope for URLs: patterns in which "*" stands for any text.
  std::vector<std::string> opener_allow;
  std::vector<std::string> opener_deny;
};

}  // namespace ondrel::shell
