#pragma once

#include <string_view>

#include "shell/api/call_arguments.h"

namespace ondrel::commands {

// Takes a page command's named arguments out of the call's payload, worded as
// commands answer (shell::ArgumentWording::kCommand). Every failure is the
// full message answered to the page:
//   "invalid args `{key}` for command `{command}`: {reason}"
class Arguments : public shell::CallArguments {
 public:
  Arguments(std::string_view command, const shell::Payload& payload)
      : CallArguments(command, payload, shell::ArgumentWording::kCommand) {}
};

}  // namespace ondrel::commands
