#pragma once

#include <string>
#include <string_view>

#include "core/status.h"
#include "shell/api/permission_set.h"

namespace ondrel::shell::facilities {

// Who makes a call: the label of the calling window and the address of its
// page, both taken by the shell, never from the page.
struct Caller {
  std::string_view window_label;
  std::string_view page_url;
};

// Success when `operation` is in the set and the caller's window and page
// origin match; otherwise the refusal message.
Status check_operation(const PermissionSet& set, std::string_view operation, const Caller& caller);

// Makes `path` canonical without requiring it to exist: it must be absolute;
// the longest existing ancestor is resolved with realpath (symbolic links and
// ".." there are followed as the system would), and the rest may not contain
// "..". "." and repeated separators are dropped.
Result<std::string> normalize_path(std::string_view path);

// The canonical form of `path` when the file-system scope admits it, else
// the refusal message naming `operation`.
Result<std::string> allowed_path(const PermissionSet& set, std::string_view operation,
                                 std::string_view path);

// Success when the opener scope admits `url`, else the refusal message.
Status check_url(const PermissionSet& set, std::string_view operation, std::string_view url);

// True when `text` matches `pattern`, in which "*" stands for any run of
// characters (also none), "?" for any one character (the patterns of the
// permission set have none) and every other character for itself.
bool wildcard_match(std::string_view pattern, std::string_view text);

}  // namespace ondrel::shell::facilities
