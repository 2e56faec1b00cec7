/*
 * Registers the facility operations that need no GTK on one dispatcher and supplies helpers the
 * operations share. The answer overloads turn a Result or Status into the call's reply, and
 * point_json and size_json build two-member JSON objects.
 */
#include "shell/facilities/operations.h"

namespace ondrel::shell::facilities {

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

// A successful Status carries no value, so the page receives JSON null.
void answer(CommandCall& call, const Status& status) {
  if (status.ok())
    call.reply.resolve("null");
  else
    call.reply.reject(status.message());
}

namespace {

// Builds an object of two integer members in this order; for example, point_json(3, -4) gives an
// object with x 3 and y -4.
std::string pair_json(std::string_view first, long long a, std::string_view second, long long b) {
  return core::JsonWriter()
      .begin_object()
      .key(first)
      .integer(a)
      .key(second)
      .integer(b)
      .end_object()
      .take();
}

}  // namespace

std::string point_json(long long x, long long y) { return pair_json("x", x, "y", y); }

std::string size_json(long long width, long long height) {
  return pair_json("width", width, "height", height);
}

}  // namespace ondrel::shell::facilities
