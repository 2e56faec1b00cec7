#pragma once

#include <string>
#include <string_view>

#include "shell/api/call_arguments.h"

namespace ondrel::shell::facilities {

// Reads a facility operation's named arguments, worded as operations answer
// (ArgumentWording::kFacility):
//   "invalid args `{key}` for command `{operation}`: {reason}"
// An absent key or JSON null counts as missing; the optional readers then
// yield std::nullopt instead of failing.
class FacilityArgs : public CallArguments {
 public:
  FacilityArgs(std::string_view operation, const Payload& payload)
      : CallArguments(operation, payload, ArgumentWording::kFacility) {}
  const std::string& operation() const { return name(); }
};

}  // namespace ondrel::shell::facilities
