// event:* — events between pages, delivered as DOM events — and
// resources:close.
#include "shell/api/event_script.h"
#include "shell/facilities/facility_args.h"
#include "shell/facilities/operations.h"

namespace ondrel::shell::facilities {
namespace {

// Reads the "event" argument; a missing or non-string value keeps the failure from args.string,
// and a string that is not a plain DOM event type is rejected.
Result<std::string> event_name(FacilityArgs& args) {
  auto name = args.string("event");
  if (name.ok() && !is_valid_event_name(name.value()))
    return Result<std::string>::failure("invalid event name \"" + name.value() +
                                        "\": use letters, digits, \"-\", \"/\", \":\" and \"_\"");
  return name;
}

// Hands the event to every listening window among `labels` (all when empty).
void deliver(FacilityContext& c, const std::string& event, const std::string& payload,
             const std::optional<std::string>& target) {
  // The script is built once and sent unchanged to every chosen window.
  const std::string script = event_script(event, payload);
  for (const auto& label : c.events.listening_windows(event)) {
    // For emit_to, every window other than the target is skipped; a target that does not listen
    // gets nothing, and the call still resolves.
    if (target && label != *target) continue;
    // A window closed since it listened has no page left to tell.
    if (auto window = c.app.window(label)) (void)window->evaluate_script(script);
  }
}

void emit(FacilityContext& c, CommandCall& call, bool to_one) {
  FacilityArgs args(call.name, call.args);
  std::optional<std::string> target;
  // The target is read before the event name, so a call missing both reports the target first.
  if (to_one) {
    auto label = args.string("target");
    if (!label.ok()) return call.reply.reject(label.message());
    target = label.value();
  }
  auto event = event_name(args);
  if (!event.ok()) return call.reply.reject(event.message());
  // A missing or null payload is sent as JSON null.
  auto payload = args.json("payload");
  if (!payload.ok()) return call.reply.reject(payload.message());
  deliver(c, event.value(), payload.value(), target);
  call.reply.resolve("null");
}

}  // namespace

void add_event_operations(FacilityDispatcher& d) {
  d.add("event:emit", [](FacilityContext& c, CommandCall& call) { emit(c, call, false); });
  d.add("event:emit_to", [](FacilityContext& c, CommandCall& call) { emit(c, call, true); });
  d.add("event:listen", [](FacilityContext& c, CommandCall& call) {
    FacilityArgs args(call.name, call.args);
    auto event = event_name(args);
    if (!event.ok()) return call.reply.reject(event.message());
    // The answer is the new listener's id as a number; event:unlisten needs it together with the
    // same event name.
    call.reply.resolve(std::to_string(c.events.listen(call.window_label, event.value())));
  });
  d.add("event:unlisten", [](FacilityContext& c, CommandCall& call) {
    FacilityArgs args(call.name, call.args);
    auto event = event_name(args);
    if (!event.ok()) return call.reply.reject(event.message());
    auto id = args.id("id");
    if (!id.ok()) return call.reply.reject(id.message());
    // unlisten fails for an unknown id and also for an id registered under another event.
    if (!c.events.unlisten(event.value(), id.value()))
      return call.reply.reject("no listener " + std::to_string(id.value()) + " for event \"" +
                               event.value() + "\"");
    call.reply.resolve("null");
  });
  // Closes a resource of any kind by its id, such as a line reader the page stopped reading early.
  d.add("resources:close", [](FacilityContext& c, CommandCall& call) {
    auto rid = FacilityArgs(call.name, call.args).id("rid");
    if (!rid.ok()) return call.reply.reject(rid.message());
    // An unknown or already closed id is rejected, so closing twice fails the second time.
    if (!c.resources.close(rid.value()))
      return call.reply.reject("no resource with id " + std::to_string(rid.value()));
    call.reply.resolve("null");
  });
}

}  // namespace ondrel::shell::facilities
