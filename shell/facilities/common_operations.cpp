#include <cmath>
#include <cstdio>

#include "shell/facilities/operations.h"

namespace ondrel::shell {

void add_common_operations(FacilityDispatcher& dispatcher) {
  add_app_operations(dispatcher);
  add_path_operations(dispatcher);
  add_fs_operations(dispatcher);
  add_open_operations(dispatcher);
  add_file_dialog_operations(dispatcher);
  add_event_operations(dispatcher);
}

void answer(CommandCall& call, const Result<std::string>& json) {
  if (json.ok())
    call.reply.resolve(json.value());
  else
    call.reply.reject(json.message());
}

void answer(CommandCall& call, const Status& status) {
  if (status.ok())
    call.reply.resolve("null");
  else
    call.reply.reject(status.message());
}

std::string json_bool(bool value) { return value ? "true" : "false"; }

std::string json_number(double value) {
  if (!std::isfinite(value)) return "null";
  if (value == std::floor(value) && std::fabs(value) < 9007199254740992.0)
    return std::to_string(static_cast<long long>(value));
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.17g", value);
  return buf;
}

}  // namespace ondrel::shell
