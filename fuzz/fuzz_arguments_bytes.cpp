// A raw byte payload (an ArrayBuffer or Uint8Array from the page) as the
// bridge receives it: Base64 text that decodes to the bytes handed over, which
// every key of every command then refuses with the bytes-payload message.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "commands/arguments.h"
#include "core/base64.h"

namespace {

void check_refused(ondrel::commands::Arguments& args, std::string_view key) {
  const std::string expected = "invalid args `" + std::string(key) +
                               "` for command `fuzz`: command fuzz expected a value for key " +
                               std::string(key) + " but the IPC call used a bytes payload";
  auto value = args.string(key);
  if (value.ok() || value.message() != expected) std::abort();
  auto list = args.string_array(key);
  if (list.ok() || list.message() != expected) std::abort();
}

void check_payload(std::vector<std::uint8_t> bytes) {
  const ondrel::shell::Payload payload(std::move(bytes));
  ondrel::commands::Arguments args("fuzz", payload);
  for (std::string_view key : {"path", "base64Data", "suggestedName", "filters", "title"})
    check_refused(args, key);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The input as the page's bytes, and the input as the transport text.
  check_payload(std::vector<std::uint8_t>(data, data + size));
  auto decoded =
      ondrel::core::base64_decode(std::string_view(reinterpret_cast<const char*>(data), size));
  if (decoded.ok()) check_payload(std::move(decoded.value()));
  return 0;
}
