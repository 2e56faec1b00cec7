#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "shell/api/reply.h"

namespace ondrel::shell {

// Arguments of a page call: JSON text of an object (the usual form), or a raw
// byte payload when the page passed an ArrayBuffer or Uint8Array.
using JsonText = std::string;
using RawBytes = std::vector<std::uint8_t>;
using Payload = std::variant<JsonText, RawBytes>;

// One call from a page, as the bridge hands it over. Whoever holds it owns
// the duty to answer it through `reply`.
struct CommandCall {
  std::string name;
  Payload args;
  std::string window_label;  // label of the window whose web view made the call
  std::string page_url;      // address of the calling page, taken by the bridge, not the page
  Reply reply;
};

// The answer to a call from a page or window that may not make it.
inline std::string not_allowed_message(const std::string& name) {
  return "Command " + name + " not allowed by ACL";
}

}  // namespace ondrel::shell
