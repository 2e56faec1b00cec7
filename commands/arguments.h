#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/status.h"
#include "shell/api/command_call.h"

namespace ondrel::commands {

// Takes a command's named arguments out of the call's payload. Every failure
// is the full message answered to the page:
//   "invalid args `{key}` for command `{command}`: {reason}"
class Arguments {
 public:
  Arguments(std::string_view command, const shell::Payload& payload);
  ~Arguments();
  Arguments(const Arguments&) = delete;
  Arguments& operator=(const Arguments&) = delete;

  Result<std::string> string(std::string_view key);
  Result<std::vector<std::string>> string_array(std::string_view key);

 private:
  struct Parsed;
  Parsed& parsed();
  std::string failure_message(std::string_view key, std::string_view reason) const;

  std::string command_;
  const shell::Payload& payload_;
  std::unique_ptr<Parsed> parsed_;
};

}  // namespace ondrel::commands
