#include "shell/gtk/bridge.h"

#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "core/large_buffer.h"
#include "shell/bridge/call_uploads.h"
#include "shell/bridge/protocol.h"
#include "shell/bridge/scripts/page_scripts.h"
#include "shell/common/dropped_file_contents.h"
#include "shell/gtk/bridge_reply.h"
#include "shell/gtk/bridge_scripts.h"
#include "shell/gtk/dropped_files.h"
#include "shell/gtk/gobject_ptr.h"
#include "shell/gtk/main_thread.h"
#include "shell/gtk/pasted_image.h"

namespace ondrel::shell::gtk {
namespace {

constexpr char kBridgeKey[] = "ondrel-bridge";

// The bridge of one web view, owned by its content manager.
struct ViewBridge {
  std::string label;
  bridge::CallReceiver receiver;
  GWeakRef view;  // the web view whose address calls are checked against
  // Large answers on their way to the page.
  std::shared_ptr<LargeAnswers> large = std::make_shared<LargeAnswers>();
  // Calls whose arguments are on their way in parts.
  std::shared_ptr<bridge::CallUploads> uploads = std::make_shared<bridge::CallUploads>();

  // Handed to the view's own pages only (a random UUID: letters, digits, "-").
  std::string key = core::CharPtr(g_uuid_string_random()).get();

  ViewBridge(std::string l, bridge::CallReceiver r) : label(std::move(l)), receiver(std::move(r)) {
    g_weak_ref_init(&view, nullptr);
  }
  ~ViewBridge() { g_weak_ref_clear(&view); }
};

// A string member of the forwarder's message in UTF-8, as the engine hands
// it over (a JS string may hold NUL characters, which a C string would cut
// off); nothing when the member is not a string.
core::BytesPtr bytes_member(JSCValue* message, const char* name) {
  GObjectPtr<JSCValue> value(jsc_value_object_get_property(message, name));
  if (!value || !jsc_value_is_string(value.get())) return nullptr;
  return core::BytesPtr(jsc_value_to_string_as_bytes(value.get()));
}

// The same member in a buffer of our own.
std::optional<std::string> string_member(JSCValue* message, const char* name,
                                         std::size_t spare_capacity = 0) {
  core::BytesPtr bytes = bytes_member(message, name);
  if (!bytes) return std::nullopt;
  gsize size = 0;
  const auto* data = static_cast<const char*>(g_bytes_get_data(bytes.get(), &size));
  std::string text;
  text.reserve(size + spare_capacity);
  core::prefer_huge_pages(text.data(), text.capacity());
  text.append(data ? data : "", size);
  return text;
}

// Whether the message's member is the boolean true.
bool true_member(JSCValue* message, const char* name) {
  GObjectPtr<JSCValue> value(jsc_value_object_get_property(message, name));
  return value && jsc_value_is_boolean(value.get()) && jsc_value_to_boolean(value.get());
}

// The bytes the engine handed over, kept as they are until they are joined.
bridge::CallUploads::Part part_of(core::BytesPtr bytes) {
  gsize size = 0;
  const auto* data = static_cast<const char*>(g_bytes_get_data(bytes.get(), &size));
  std::shared_ptr<const void> owner(bytes.release(), [](const void* held) {
    g_bytes_unref(static_cast<GBytes*>(const_cast<void*>(held)));
  });
  return {std::string_view(data ? data : "", size), std::move(owner)};
}

// The message's members; a part of a call's arguments goes to `part`, not
// into the message.
std::optional<bridge::BridgeMessage> read_message(JSCValue* value,
                                                  bridge::CallUploads::Part& part) {
  if (!jsc_value_is_object(value)) return std::nullopt;
  auto name = string_member(value, "name");
  auto kind = string_member(value, "kind");
  if (!kind) return std::nullopt;
  std::optional<std::string> payload;
  const bool in_parts = *kind == "part" || *kind == "end";
  if (in_parts) {
    core::BytesPtr bytes = bytes_member(value, "payload");
    if (bytes) {
      payload.emplace();
      part = part_of(std::move(bytes));
      part.in_string = true_member(value, "inString");
    }
  } else {
    // Spare room lets the JSON reader parse the arguments where they lie.
    payload = string_member(value, "payload", bridge::kPayloadSpareCapacity);
  }
  auto origin = string_member(value, "origin");
  auto href = string_member(value, "href");
  if (!name || !payload || !origin || !href) return std::nullopt;
  return bridge::BridgeMessage{std::move(*name),
                               std::move(*kind),
                               std::move(*payload),
                               std::move(*origin),
                               std::move(*href),
                               string_member(value, "key").value_or(""),
                               in_parts ? string_member(value, "ticket").value_or("") : ""};
}

// The address of the bridge's web view, or empty when it is gone.
std::string view_uri(ViewBridge& view_bridge) {
  GObjectPtr<WebKitWebView> view(WEBKIT_WEB_VIEW(g_weak_ref_get(&view_bridge.view)));
  const char* uri = view ? webkit_web_view_get_uri(view.get()) : nullptr;
  return uri ? uri : "";
}

// The address of the page `message` may speak for: the view's, when the
// message carries the key only this view's bridge world was handed; empty
// (no page) for the rest, such as the pages of windows this one opened,
// which the engine gives the same scripts.
std::string shown_page_of_sender(ViewBridge& view_bridge,
                                 const std::optional<bridge::BridgeMessage>& message) {
  if (!message || message->key != view_bridge.key) return "";
  return view_uri(view_bridge);
}

// The forwarder asks for the next slice of a large answer it was given.
void answer_slice_request(ViewBridge& view_bridge, const bridge::BridgeMessage& message,
                          JSCValue* value, WebKitScriptMessageReply* script_reply) {
  JSCContext* context = jsc_value_get_context(value);
  const auto ticket = bridge::slice_ticket(message, shown_page_of_sender(view_bridge, message));
  if (!ticket) {
    Reply(make_script_reply_sink(script_reply, context, {})).reject(bridge::kInvalidPageCall);
    return;
  }
  answer_next_slice(script_reply, context, view_bridge.large->slices, *ticket);
}

bool is_page_event_request(const bridge::BridgeMessage& message) {
  return message.kind == "drop" || message.kind == "drop-unclaimed" || message.kind == "paste" ||
         message.kind == "paste-default";
}

// The page's drop event asks for the files the user just dropped on the
// view (once); they are read off the main thread, since a drop may be large.
void answer_drop_request(WebKitWebView* view, Reply reply) {
  auto answer = std::make_shared<Reply>(std::move(reply));
  run_on_worker("ondrel-drop", [uris = take_recent_drop(view), answer] {
    answer->resolve(common::dropped_files_json(uris));
  });
}

// What the forwarder asks for the page's drop and paste events, from the
// view's own pages only: the files of a drop, or handing them to the app when
// the page did not take them; a pasted image, or the engine's own paste after
// the page let it happen.
void answer_page_event_request(ViewBridge& view_bridge, const bridge::BridgeMessage& message,
                               Reply reply) {
  GObjectPtr<WebKitWebView> view(WEBKIT_WEB_VIEW(g_weak_ref_get(&view_bridge.view)));
  if (!view || shown_page_of_sender(view_bridge, message).empty())
    return reply.reject(not_allowed_message(message.name));
  if (message.kind == "drop") return answer_drop_request(view.get(), std::move(reply));
  if (message.kind == "paste") return answer_with_clipboard_image(view.get(), std::move(reply));
  if (message.kind == "drop-unclaimed")
    hand_over_unclaimed_drop(view.get());
  else
    paste_natively(view.get());
  reply.resolve("null");
}

// A finished upload's arguments are joined and decoded on a worker; the call
// goes on from the main thread, if its page is still shown.
void take_arguments_apart(ViewBridge& view_bridge, bridge::CallUploads::Upload upload,
                          std::string page_url, Reply reply) {
  struct Job {
    bridge::CallUploads::Upload upload;
    std::string page_url, label;
    bridge::CallReceiver receiver;
    std::weak_ptr<bridge::CallUploads> uploads;
    std::uint64_t page;
    Reply reply;
  };
  auto job = std::make_shared<Job>(Job{std::move(upload), std::move(page_url), view_bridge.label,
                                       view_bridge.receiver, view_bridge.uploads,
                                       view_bridge.uploads->page(), std::move(reply)});
  run_on_worker("ondrel-call-args", [job] {
    std::string text = bridge::join_parts(job->upload, bridge::kPayloadSpareCapacity);
    job->upload.parts.clear();
    auto args = bridge::decode_arguments(job->upload.kind, std::move(text));
    if (!args) return job->reply.reject(bridge::kInvalidPageCall);
    auto decoded = std::make_shared<Payload>(std::move(*args));
    invoke_on_main([job, decoded] {
      auto uploads = job->uploads.lock();
      if (!uploads || uploads->page() != job->page)
        return job->reply.reject(not_allowed_message(job->upload.name));
      bridge::hand_on_call(std::move(job->upload.name), std::move(*decoded),
                           std::move(job->page_url), job->label, std::move(job->reply),
                           job->receiver);
    });
  });
}

// One message of a call whose arguments come in parts: the start, which is
// answered with a ticket; a part, answered with null; the end, which becomes
// the call.
void answer_upload_message(ViewBridge& view_bridge, const bridge::BridgeMessage& message,
                           bridge::CallUploads::Part part, Reply reply) {
  const std::string page_url = shown_page_of_sender(view_bridge, message);
  bridge::CallUploads& uploads = *view_bridge.uploads;
  if (message.kind == "upload") {
    auto begun = uploads.begin(message, page_url);
    if (auto* refusal = std::get_if<bridge::Refusal>(&begun)) return reply.reject(refusal->message);
    return reply.resolve(std::get<std::string>(begun));
  }
  if (message.kind == "part") {
    if (auto refusal = uploads.add(message, page_url, std::move(part)))
      return reply.reject(refusal->message);
    return reply.resolve("null");
  }
  auto finished = uploads.finish(message, page_url, std::move(part));
  if (auto* refusal = std::get_if<bridge::Refusal>(&finished))
    return reply.reject(refusal->message);
  take_arguments_apart(view_bridge, std::move(std::get<bridge::CallUploads::Upload>(finished)),
                       page_url, std::move(reply));
}

gboolean on_script_message(WebKitUserContentManager*, JSCValue* value,
                           WebKitScriptMessageReply* script_reply, gpointer data) {
  auto& view_bridge = *static_cast<ViewBridge*>(data);
  bridge::CallUploads::Part part;
  auto message = read_message(value, part);
  if (message && bridge::is_upload_message(message->kind)) {
    answer_upload_message(view_bridge, *message, std::move(part),
                          Reply(make_script_reply_sink(script_reply, jsc_value_get_context(value),
                                                       view_bridge.large)));
    return TRUE;
  }
  if (message && is_page_event_request(*message)) {
    answer_page_event_request(view_bridge, *message,
                              Reply(make_script_reply_sink(
                                  script_reply, jsc_value_get_context(value), view_bridge.large)));
    return TRUE;
  }
  if (message && bridge::is_slice_request(*message)) {
    answer_slice_request(view_bridge, *message, value, script_reply);
    return TRUE;
  }
  Reply reply(
      make_script_reply_sink(script_reply, jsc_value_get_context(value), view_bridge.large));
  std::string page_url = shown_page_of_sender(view_bridge, message);
  bridge::receive_call(std::move(message), std::move(page_url), view_bridge.label, std::move(reply),
                       view_bridge.receiver);
  return TRUE;
}

// The new document's bridge world gets the view's key, which its calls
// carry. The forwarder takes it whether it arrives before or after it runs.
void hand_key_to_page(WebKitWebView* view, const ViewBridge& view_bridge) {
  const std::string script = "globalThis.__ondrelWindowKey = '" + view_bridge.key + "';";
  webkit_web_view_evaluate_javascript(view, script.c_str(), static_cast<gssize>(script.size()),
                                      kBridgeWorld, nullptr, nullptr, nullptr, nullptr);
}

void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
  if (event != WEBKIT_LOAD_COMMITTED) return;
  auto& view_bridge = *static_cast<ViewBridge*>(data);
  // Answers and arguments held for a page are of no use to the next one.
  view_bridge.large->slices.forget_page();
  view_bridge.uploads->forget_page();
  hand_key_to_page(view, view_bridge);
}

// Nor to a page whose process has ended.
void on_process_terminated(WebKitWebView*, WebKitWebProcessTerminationReason, gpointer data) {
  auto& view_bridge = *static_cast<ViewBridge*>(data);
  view_bridge.large->slices.forget_page();
  view_bridge.uploads->forget_page();
  // A new process may bring the extension along.
  view_bridge.large->extension_answers = true;
}

// Injected at document start into the top frame only: frames inside the page
// get neither the helper nor the forwarder.
void add_top_frame_script(WebKitUserContentManager* manager, const char* source,
                          const char* world) {
  constexpr auto kFrames = WEBKIT_USER_CONTENT_INJECT_TOP_FRAME;
  constexpr auto kTime = WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START;
  UserScriptPtr script(
      world ? webkit_user_script_new_for_world(source, kFrames, kTime, world, nullptr, nullptr)
            : webkit_user_script_new(source, kFrames, kTime, nullptr, nullptr));
  webkit_user_content_manager_add_script(manager, script.get());
}

}  // namespace

WebKitUserContentManager* create_bridge_content_manager(const std::string& label,
                                                        bridge::CallReceiver receiver) {
  WebKitUserContentManager* manager = webkit_user_content_manager_new();
  auto* view_bridge =
      set_owned_data(manager, kBridgeKey, std::make_unique<ViewBridge>(label, std::move(receiver)));

  // The forwarder is added first so its listener exists before the page
  // helper can send anything.
  add_top_frame_script(manager, forwarder_script().c_str(), kBridgeWorld);
  add_top_frame_script(manager, bridge::page_helper_script().c_str(), nullptr);

  // Connected before registering, so no message can arrive unhandled.
  std::string signal = std::string("script-message-with-reply-received::") + kBridgeHandler;
  g_signal_connect(manager, signal.c_str(), G_CALLBACK(on_script_message), view_bridge);
  webkit_user_content_manager_register_script_message_handler_with_reply(manager, kBridgeHandler,
                                                                         kBridgeWorld);
  return manager;
}

void bind_bridge_web_view(WebKitWebView* view) {
  WebKitUserContentManager* manager = webkit_web_view_get_user_content_manager(view);
  auto* view_bridge =
      manager ? static_cast<ViewBridge*>(g_object_get_data(G_OBJECT(manager), kBridgeKey))
              : nullptr;
  if (!view_bridge) return;
  g_weak_ref_set(&view_bridge->view, view);
  g_weak_ref_set(&view_bridge->large->view, view);
  // The view holds its content manager, so the bridge outlives this handler.
  g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), view_bridge);
  g_signal_connect(view, "web-process-terminated", G_CALLBACK(on_process_terminated), view_bridge);
}

}  // namespace ondrel::shell::gtk
