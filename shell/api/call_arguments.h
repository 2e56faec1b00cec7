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

// How a reader words what it refuses. Page commands and facility operations
// keep the texts their pages have always been answered:
// - kCommand: ill-formed JSON says what is wrong with it; a bytes payload and
//   a missing key name the command; a payload that is no object has no keys;
//   null is a value (of the wrong type); a wrong type reads
//   "invalid type: {what was found}, expected {kind}".
// - kFacility: a call without arguments has an empty object; a bytes payload,
//   ill-formed JSON and no object are each one short reason; null counts as
//   not given; a wrong type reads "expected {kind}".
enum class ArgumentWording { kCommand, kFacility };

// The one text of a refused argument, whoever reads it:
//   "invalid args `{key}` for command `{name}`: {reason}"
std::string invalid_args_message(std::string_view name, std::string_view key,
                                 std::string_view reason);

// Reads a call's named arguments from its JSON object, parsed once when the
// reader is made (the payload need not outlive it). Every failure is the whole message answered to
// the page (invalid_args_message). The optional readers yield std::nullopt for an absent key; of a
// key given twice, the first value counts.
class CallArguments {
 public:
  CallArguments(std::string_view name, const Payload& payload, ArgumentWording wording);
  ~CallArguments();
  CallArguments(const CallArguments&) = delete;
  CallArguments& operator=(const CallArguments&) = delete;

  Result<std::string> string(std::string_view key);
  Result<std::optional<std::string>> optional_string(std::string_view key);
  Result<std::optional<bool>> optional_bool(std::string_view key);
  // A required boolean; every failure reads "expected a boolean".
  Result<bool> boolean(std::string_view key);
  Result<double> number(std::string_view key);
  Result<std::uint32_t> id(std::string_view key);  // an integer 0..2^32-1
  Result<std::vector<std::string>> string_array(std::string_view key);
  // An array of ids; empty when absent.
  Result<std::vector<std::uint32_t>> id_array(std::string_view key);
  // An array of {"name": string, "extensions": [string]}; empty when absent.
  Result<std::vector<FileFilter>> file_filters(std::string_view key);
  // The value as compact JSON text; "null" when absent.
  Result<std::string> json(std::string_view key);

  const std::string& name() const { return name_; }
  // invalid_args_message for this call.
  std::string invalid(std::string_view key, std::string_view reason) const;

 private:
  struct Parsed;
  Parsed& parsed() { return *parsed_; }

  std::string name_;
  std::unique_ptr<Parsed> parsed_;
};

}  // namespace ondrel::shell
