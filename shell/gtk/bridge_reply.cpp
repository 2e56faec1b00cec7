#include "shell/gtk/bridge_reply.h"

#include <string>
#include <string_view>
#include <utility>

#include "core/utf8.h"
#include "shell/gtk/gobject_ptr.h"
#include "shell/gtk/main_thread.h"

namespace ondrel::shell::gtk {
namespace {

// What one answer needs on the main thread. WebKit and JSC objects are
// created, used and released there only.
struct PendingAnswer {
  ScriptReplyPtr reply;
  GObjectPtr<JSCContext> context;
  std::weak_ptr<bridge::AnswerSlices> slices;
  std::uint64_t asked_on;  // the page the call came from
};

// A JS string made from UTF-8 text without copying it on our side first.
JSCValue* js_string(JSCContext* context, std::string_view text) {
  core::BytesPtr bytes(g_bytes_new_static(text.data(), text.size()));
  return jsc_value_new_string_from_bytes(context, bytes.get());
}

JSCValue* js_error(JSCContext* context, std::string_view message) {
  JSCValue* value = jsc_value_new_object(context, nullptr, nullptr);
  GObjectPtr<JSCValue> text(js_string(context, core::utf8_lossy(message)));
  jsc_value_object_set_property(value, "message", text.get());
  return value;
}

JSCValue* js_ticket(JSCContext* context, const bridge::AnswerSlices::Ticket& ticket) {
  JSCValue* value = jsc_value_new_object(context, nullptr, nullptr);
  GObjectPtr<JSCValue> id(jsc_value_new_number(context, static_cast<double>(ticket.id)));
  GObjectPtr<JSCValue> slices(jsc_value_new_number(context, static_cast<double>(ticket.slices)));
  jsc_value_object_set_property(value, "ticket", id.get());
  jsc_value_object_set_property(value, "slices", slices.get());
  if (const auto& long_string = ticket.long_string) {
    GObjectPtr<JSCValue> before(
        jsc_value_new_number(context, static_cast<double>(long_string->units_before)));
    GObjectPtr<JSCValue> after(
        jsc_value_new_number(context, static_cast<double>(long_string->units_after)));
    GObjectPtr<JSCValue> cut(jsc_value_new_array(context, G_TYPE_NONE));
    jsc_value_object_set_property_at_index(cut.get(), 0, before.get());
    jsc_value_object_set_property_at_index(cut.get(), 1, after.get());
    jsc_value_object_set_property(value, "longString", cut.get());
  }
  return value;
}

// A large answer is held for the forwarder to take in slices; a small one
// goes whole.
JSCValue* js_answer(PendingAnswer& answer, std::string payload) {
  JSCContext* context = answer.context.get();
  auto slices = answer.slices.lock();
  if (!slices || !slices->worth_slicing(payload.size())) {
    JSCValue* value = js_string(context, payload);
    // The JS string holds its own copy; the text must not be held a further
    // time while WebKit serialises it for the web process.
    std::string().swap(payload);
    return value;
  }
  auto ticket = slices->hold(std::move(payload), answer.asked_on);
  return ticket ? js_ticket(context, *ticket) : js_error(context, "the page was left");
}

void send(PendingAnswer& answer, bool ok, std::string payload) {
  GObjectPtr<JSCValue> value(ok ? js_answer(answer, std::move(payload))
                                : js_error(answer.context.get(), payload));
  webkit_script_message_reply_return_value(answer.reply.get(), value.get());
}

class ScriptReplySink : public ReplySink {
 public:
  ScriptReplySink(WebKitScriptMessageReply* reply, JSCContext* context,
                  std::weak_ptr<bridge::AnswerSlices> slices, std::uint64_t asked_on)
      : answer_(std::make_shared<PendingAnswer>(
            PendingAnswer{ScriptReplyPtr(webkit_script_message_reply_ref(reply)),
                          GObjectPtr<JSCContext>(JSC_CONTEXT(g_object_ref(context))),
                          std::move(slices), asked_on})) {}

  ~ScriptReplySink() override {
    if (answer_) deliver(false, "call dropped without an answer");
  }

  void deliver(bool ok, std::string payload) override {
    auto answer = std::exchange(answer_, nullptr);
    if (!answer) return;
    // Runs at once on the main thread; from a worker, as soon as the main
    // loop is free. The payload is moved, never copied.
    invoke_on_main([answer, ok, payload = std::move(payload)]() mutable {
      send(*answer, ok, std::move(payload));
    });
  }

 private:
  // Shared only so the main-thread closure can be copied into a
  // std::function; the sink and that closure never hold it at once.
  std::shared_ptr<PendingAnswer> answer_;
};

}  // namespace

std::shared_ptr<ReplySink> make_script_reply_sink(WebKitScriptMessageReply* reply,
                                                  JSCContext* context,
                                                  std::weak_ptr<bridge::AnswerSlices> slices) {
  auto held = slices.lock();
  const std::uint64_t page = held ? held->page() : 0;
  return std::make_shared<ScriptReplySink>(reply, context, std::move(slices), page);
}

void answer_next_slice(WebKitScriptMessageReply* reply, JSCContext* context,
                       bridge::AnswerSlices& slices, std::uint64_t ticket) {
  auto slice = slices.take_next(ticket);
  GObjectPtr<JSCValue> value(slice ? js_string(context, slice->text)
                                   : js_error(context, "the answer is no longer held"));
  webkit_script_message_reply_return_value(reply, value.get());
}

}  // namespace ondrel::shell::gtk
