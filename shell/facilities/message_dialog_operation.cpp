// dialog:message — a native message box over the calling window. The page's
// arguments are read here; the back end shows the box without blocking and
// answers when the user has.
#include "shell/facilities/facility_args.h"
#include "shell/facilities/operations.h"

namespace ondrel::shell::facilities {

void add_message_dialog_operation(FacilityDispatcher& d, MessageBoxShower show) {
  d.add("dialog:message", [show](FacilityContext& c, CommandCall& call) {
    FacilityArgs args(call.name, call.args);
    auto message = args.string("message");
    if (!message.ok()) return call.reply.reject(message.message());
    auto title = args.optional_string("title");
    if (!title.ok()) return call.reply.reject(title.message());
    auto kind = args.optional_string("kind");
    if (!kind.ok()) return call.reply.reject(kind.message());
    auto buttons = args.optional_string("buttons");
    if (!buttons.ok()) return call.reply.reject(buttons.message());
    auto type = common::message_kind(kind.value());
    if (!type.ok()) return call.reply.reject(type.message());
    auto button_set = common::message_buttons(buttons.value());
    if (!button_set.ok()) return call.reply.reject(button_set.message());
    show(MessageBoxRequest{call.window_label, message.value(),
                           title.value().value_or(c.config.product_name), type.value(),
                           button_set.value()},
         std::move(call.reply));
  });
}

}  // namespace ondrel::shell::facilities
