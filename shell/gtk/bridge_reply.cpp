#include "shell/gtk/bridge_reply.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "core/json_long_string.h"
#include "core/sealed_memfd.h"
#include "core/utf8.h"
#include "shell/gtk/gobject_ptr.h"
#include "shell/gtk/main_thread.h"
#include "shell/gtk/shared_answer.h"

namespace ondrel::shell::gtk {
namespace {

// What one answer needs on the main thread. WebKit and JSC objects are
// created, used and released there only.
struct PendingAnswer {
  ScriptReplyPtr reply;
  GObjectPtr<JSCContext> context;
  std::weak_ptr<LargeAnswers> large;
  std::uint64_t asked_on;  // the page the call came from
};

using LongString = std::optional<bridge::AnswerSlices::LongString>;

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

void set_number(JSCValue* object, const char* name, double number) {
  GObjectPtr<JSCValue> value(jsc_value_new_number(jsc_value_get_context(object), number));
  jsc_value_object_set_property(object, name, value.get());
}

// {ticket, slices} or {ticket, shared: true}, with longString: [before, after]
// when the page can cut the long string out of the joined slices.
JSCValue* js_ticket(JSCContext* context, std::uint64_t id, std::optional<std::size_t> slices,
                    const LongString& long_string) {
  JSCValue* value = jsc_value_new_object(context, nullptr, nullptr);
  set_number(value, "ticket", static_cast<double>(id));
  if (slices) {
    set_number(value, "slices", static_cast<double>(*slices));
  } else {
    GObjectPtr<JSCValue> shared(jsc_value_new_boolean(context, TRUE));
    jsc_value_object_set_property(value, "shared", shared.get());
  }
  if (long_string) {
    GObjectPtr<JSCValue> cut(jsc_value_new_array(context, G_TYPE_NONE));
    GObjectPtr<JSCValue> before(
        jsc_value_new_number(context, static_cast<double>(long_string->units_before)));
    GObjectPtr<JSCValue> after(
        jsc_value_new_number(context, static_cast<double>(long_string->units_after)));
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
  auto large = answer.large.lock();
  if (!large || !large->slices.worth_slicing(payload.size())) {
    JSCValue* value = js_string(context, payload);
    // The JS string holds its own copy; the text must not be held a further
    // time while WebKit serialises it for the web process.
    std::string().swap(payload);
    return value;
  }
  auto ticket = large->slices.hold(std::move(payload), answer.asked_on);
  return ticket ? js_ticket(context, ticket->id, ticket->slices, ticket->long_string)
                : js_error(context, "the page was left");
}

void send(PendingAnswer& answer, bool ok, std::string payload) {
  GObjectPtr<JSCValue> value(ok ? js_answer(answer, std::move(payload))
                                : js_error(answer.context.get(), payload));
  webkit_script_message_reply_return_value(answer.reply.get(), value.get());
}

void reply_with(PendingAnswer& answer, JSCValue* value) {
  GObjectPtr<JSCValue> held(value);
  webkit_script_message_reply_return_value(answer.reply.get(), held.get());
}

// A large answer's text, ready in shared memory, goes to the page that asked
// while it is still shown; the call is answered with its ticket once the
// forwarder holds the text. Where the extension cannot take it, the text
// goes in slices after all.
void send_shared(const std::shared_ptr<PendingAnswer>& answer, core::UniqueFd text,
                 core::StringSpan long_string, std::string payload) {
  auto large = answer->large.lock();
  if (!large || large->slices.page() != answer->asked_on)
    return reply_with(*answer, js_error(answer->context.get(), "the page was left"));
  GObjectPtr<WebKitWebView> view(WEBKIT_WEB_VIEW(g_weak_ref_get(&large->view)));
  if (!view || !text.valid()) return send(*answer, true, std::move(payload));
  const std::uint64_t ticket = ++large->last_shared_ticket;
  auto held = std::make_shared<std::string>(std::move(payload));
  send_shared_answer(view.get(), std::move(text), ticket, long_string,
                     [answer, ticket, held](SharedAnswerOutcome outcome) {
                       if (outcome == SharedAnswerOutcome::kTaken)
                         return reply_with(*answer, js_ticket(answer->context.get(), ticket,
                                                              std::nullopt, std::nullopt));
                       if (outcome == SharedAnswerOutcome::kNoExtension)
                         if (auto large = answer->large.lock()) large->extension_answers = false;
                       send(*answer, true, std::move(*held));
                     });
}

// Where the one long string of a large JSON text lies, in bytes; the whole
// text when it has none that leaves a small rest.
core::StringSpan long_string_bytes(std::string_view json) {
  constexpr std::size_t kMaxRest = bridge::AnswerSlices::kMaxRestBytes;
  if (json.size() > kMaxRest)
    if (auto span = core::find_long_string(json, json.size() - kMaxRest)) return *span;
  return {0, json.size()};
}

bool goes_in_shared_memory(const PendingAnswer& answer, bool ok, const std::string& payload) {
  if (!ok || payload.size() <= bridge::AnswerSlices::kDefaultSliceBytes) return false;
  auto large = answer.large.lock();
  return large && large->extension_answers;
}

class ScriptReplySink : public ReplySink {
 public:
  ScriptReplySink(WebKitScriptMessageReply* reply, JSCContext* context,
                  std::weak_ptr<LargeAnswers> large, std::uint64_t asked_on)
      : answer_(std::make_shared<PendingAnswer>(
            PendingAnswer{ScriptReplyPtr(webkit_script_message_reply_ref(reply)),
                          GObjectPtr<JSCContext>(JSC_CONTEXT(g_object_ref(context))),
                          std::move(large), asked_on})) {}

  ~ScriptReplySink() override {
    if (answer_) deliver(false, "call dropped without an answer");
  }

  void deliver(bool ok, std::string payload) override {
    auto answer = std::exchange(answer_, nullptr);
    if (!answer) return;
    if (goes_in_shared_memory(*answer, ok, payload)) {
      // The copy into shared memory, and the search for the long string,
      // are done off the main thread. The answer moves on to the main
      // thread, where its WebKit objects are released.
      run_on_worker("ondrel-answer", [answer, payload = std::move(payload)]() mutable {
        auto text = core::sealed_memfd("ondrel-answer", payload);
        const core::StringSpan long_string = long_string_bytes(payload);
        auto fd =
            std::make_shared<core::UniqueFd>(text ? std::move(text.value()) : core::UniqueFd());
        invoke_on_main(
            [answer = std::move(answer), fd, long_string, payload = std::move(payload)]() mutable {
              send_shared(answer, std::move(*fd), long_string, std::move(payload));
            });
      });
      return;
    }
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
                                                  std::weak_ptr<LargeAnswers> large) {
  auto held = large.lock();
  const std::uint64_t page = held ? held->slices.page() : 0;
  return std::make_shared<ScriptReplySink>(reply, context, std::move(large), page);
}

void answer_next_slice(WebKitScriptMessageReply* reply, JSCContext* context,
                       bridge::AnswerSlices& slices, std::uint64_t ticket) {
  auto slice = slices.take_next(ticket);
  GObjectPtr<JSCValue> value(slice ? js_string(context, slice->text)
                                   : js_error(context, "the answer is no longer held"));
  webkit_script_message_reply_return_value(reply, value.get());
}

}  // namespace ondrel::shell::gtk
