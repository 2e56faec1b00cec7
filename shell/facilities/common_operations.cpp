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

}  // namespace ondrel::shell
