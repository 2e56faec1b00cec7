// dialog:open and dialog:save — the native file dialogs. They are shown for
// a worker thread that waits for the user's answer.
#include "core/json_writer.h"
#include "core/utf8.h"
#include "shell/api/answer_in_task.h"
#include "shell/facilities/facility_args.h"
#include "shell/facilities/operations.h"

namespace ondrel::shell::facilities {
namespace {

// The chosen path (or, for a place without one, its URI), null when cancelled.
Result<std::string> to_json(const DialogAnswer& answer) {
  switch (answer.kind) {
    case DialogAnswer::Kind::kCancelled:
      return std::string("null");
    case DialogAnswer::Kind::kPath:
    case DialogAnswer::Kind::kUri:
      return core::json_string(core::utf8_lossy(answer.value));
    case DialogAnswer::Kind::kFailed:
      break;
  }
  return Result<std::string>::failure(answer.value);
}

template <class Ask>
void ask_in_background(FacilityContext& c, CommandCall& call, Ask ask) {
  App& app = c.app;
  answer_in_task(app.tasks(), std::move(call.reply),
                 [&app, ask] { return to_json(ask(app.dialogs())); });
}

}  // namespace

void add_file_dialog_operations(FacilityDispatcher& d) {
  d.add("dialog:open", [](FacilityContext& c, CommandCall& call) {
    auto filters = FacilityArgs(call.name, call.args).file_filters("filters");
    if (!filters.ok()) return call.reply.reject(filters.message());
    OpenDialogOptions options{std::move(filters.value())};
    ask_in_background(c, call,
                      [options](Dialogs& dialogs) { return dialogs.pick_file_to_open(options); });
  });
  d.add("dialog:save", [](FacilityContext& c, CommandCall& call) {
    auto name = FacilityArgs(call.name, call.args).optional_string("suggestedName");
    if (!name.ok()) return call.reply.reject(name.message());
    SaveDialogOptions options{name.value().value_or("")};
    ask_in_background(c, call,
                      [options](Dialogs& dialogs) { return dialogs.pick_file_to_save(options); });
  });
}

}  // namespace ondrel::shell::facilities
