#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/status.h"
#include "shell/api/command_call.h"
#include "shell/api/dialogs.h"

namespace ondrel::shell {

// Reads a facility operation's named arguments from the call's JSON object.
// Every failure is the whole message answered to the page:
//   "invalid args `{key}` for command `{operation}`: {reason}"
// An absent key or JSON null counts as missing; the optional readers then
// yield std::nullopt instead of failing.
class FacilityArgs {
 public:
  FacilityArgs(std::string_view operation, const Payload& payload);
  ~FacilityArgs();
  FacilityArgs(const FacilityArgs&) = delete;
  FacilityArgs& operator=(const FacilityArgs&) = delete;

  Result<std::string> string(std::string_view key);
  Result<std::optional<std::string>> optional_string(std::string_view key);
  Result<std::optional<bool>> optional_bool(std::string_view key);
  Result<std::uint32_t> id(std::string_view key);  // an integer 0..2^32-1
  Result<double> number(std::string_view key);
  Result<std::vector<std::string>> string_array(std::string_view key);
  // An array of ids; empty when absent.
  Result<std::vector<std::uint32_t>> id_array(std::string_view key);
  // An array of {"name": string, "extensions": [string]}; empty when absent.
  Result<std::vector<FileFilter>> file_filters(std::string_view key);
  const std::string& operation() const { return operation_; }
  // The value as compact JSON text; "null" when absent.
  Result<std::string> json(std::string_view key);

 private:
  struct Parsed;
  std::string failure(std::string_view key, std::string_view reason) const;
  std::string operation_;
  std::unique_ptr<Parsed> parsed_;
};

}  // namespace ondrel::shell
