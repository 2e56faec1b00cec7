#include "shell/gtk/bridge_reply.h"

#include <string>
#include <utility>

#include "core/utf8.h"
#include "shell/gtk/gobject_ptr.h"
#include "shell/gtk/main_thread.h"

namespace ondrel::shell::gtk {
namespace {

struct ReplyUnref {
  void operator()(WebKitScriptMessageReply* reply) const {
    webkit_script_message_reply_unref(reply);
  }
};
using ReplyPtr = std::unique_ptr<WebKitScriptMessageReply, ReplyUnref>;

// What one answer needs on the main thread. WebKit and JSC objects are
// created, used and released there only.
struct PendingAnswer {
  ReplyPtr reply;
  GObjectPtr<JSCContext> context;
};

// A JS string made from UTF-8 text without copying it on our side first.
JSCValue* js_string(JSCContext* context, const std::string& text) {
  g_autoptr(GBytes) bytes = g_bytes_new_static(text.data(), text.size());
  return jsc_value_new_string_from_bytes(context, bytes);
}

void send(PendingAnswer& answer, bool ok, std::string payload) {
  JSCContext* context = answer.context.get();
  g_autoptr(JSCValue) value = nullptr;
  if (ok) {
    value = js_string(context, payload);
    // The JS string holds its own copy; a large answer must not be held a
    // further time while WebKit serialises it for the web process.
    std::string().swap(payload);
  } else {
    value = jsc_value_new_object(context, nullptr, nullptr);
    g_autoptr(JSCValue) message = js_string(context, core::utf8_lossy(payload));
    jsc_value_object_set_property(value, "message", message);
  }
  webkit_script_message_reply_return_value(answer.reply.get(), value);
}

class ScriptReplySink : public ReplySink {
 public:
  ScriptReplySink(WebKitScriptMessageReply* reply, JSCContext* context)
      : answer_(std::make_shared<PendingAnswer>(
            PendingAnswer{ReplyPtr(webkit_script_message_reply_ref(reply)),
                          GObjectPtr<JSCContext>(JSC_CONTEXT(g_object_ref(context)))})) {}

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
                                                  JSCContext* context) {
  return std::make_shared<ScriptReplySink>(reply, context);
}

}  // namespace ondrel::shell::gtk
