// Runs in the engine's web process. A large answer comes from the UI process
// as a user message to one page, its text in a sealed memfd: the text becomes
// one JS string in that page's main frame, in the bridge's own script world,
// and goes to the forwarder's receiver there with its ticket. The reply says
// whether the forwarder took it; the UI process sends the answer another way
// when it did not, or when no extension answers at all.
//
// The names come from the UI process, as the extension's initialisation data
// (world, message, receiver), so they are written down in one place only.
#define G_LOG_DOMAIN "ondrel-web-process"

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <webkit2/webkit-web-extension.h>

#include <memory>
#include <string>

namespace {

struct Names {
  std::string message, receiver;
  WebKitScriptWorld* world = nullptr;  // the bridge's world, held for the process's life
};

template <class T>
struct Unref {
  void operator()(T* object) const { g_object_unref(object); }
};
template <class T>
using Held = std::unique_ptr<T, Unref<T>>;

struct BytesUnref {
  void operator()(GBytes* bytes) const { g_bytes_unref(bytes); }
};

struct Mapping {
  void* data;
  std::size_t size;
};

// The memfd's text, mapped read-only; unmapped when the bytes are released.
std::unique_ptr<GBytes, BytesUnref> map_text(int fd) {
  struct stat info {};
  if (fd < 0 || ::fstat(fd, &info) != 0 || info.st_size < 0) return nullptr;
  const auto size = static_cast<std::size_t>(info.st_size);
  if (size == 0) return std::unique_ptr<GBytes, BytesUnref>(g_bytes_new(nullptr, 0));
  void* data = ::mmap(nullptr, size, PROT_READ, MAP_SHARED, fd, 0);
  if (data == MAP_FAILED) return nullptr;
  auto* mapping = new Mapping{data, size};  // owned by the GBytes from here
  return std::unique_ptr<GBytes, BytesUnref>(g_bytes_new_with_free_func(
      data, size,
      [](gpointer held) {
        std::unique_ptr<Mapping> mapping(static_cast<Mapping*>(held));
        ::munmap(mapping->data, mapping->size);
      },
      mapping));
}

// Hands the text to the receiver of the main frame's bridge world; why it
// did not, or nothing when the receiver took it.
const char* hand_to_bridge(const Names& names, WebKitWebPage* page, guint64 ticket, int fd) {
  // Deprecated for pages whose main frame may live in another process; the
  // app's pages have theirs here (no site isolation in this engine), and the
  // answer must go to the main frame and nowhere else.
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  WebKitFrame* frame = webkit_web_page_get_main_frame(page);
  G_GNUC_END_IGNORE_DEPRECATIONS
  if (!frame) return "no main frame";
  Held<JSCContext> context(webkit_frame_get_js_context_for_script_world(frame, names.world));
  Held<JSCValue> receiver(jsc_context_get_value(context.get(), names.receiver.c_str()));
  if (!receiver || !jsc_value_is_function(receiver.get())) return "no receiver in the world";
  Held<JSCValue> text;
  {
    auto bytes = map_text(fd);
    if (!bytes) return "the text cannot be mapped";
    // One copy into the engine's own string; the mapping goes at once.
    text.reset(jsc_value_new_string_from_bytes(context.get(), bytes.get()));
  }
  Held<JSCValue> taken(jsc_value_function_call(receiver.get(), G_TYPE_DOUBLE,
                                               static_cast<double>(ticket), JSC_TYPE_VALUE,
                                               text.get(), G_TYPE_NONE));
  jsc_context_clear_exception(context.get());
  const bool ok = taken && jsc_value_is_boolean(taken.get()) && jsc_value_to_boolean(taken.get());
  return ok ? nullptr : "refused by the receiver";
}

gboolean on_user_message(WebKitWebPage* page, WebKitUserMessage* message, gpointer data) {
  const auto& names = *static_cast<const Names*>(data);
  if (names.message != webkit_user_message_get_name(message)) return FALSE;
  GVariant* parameters = webkit_user_message_get_parameters(message);
  GUnixFDList* fds = webkit_user_message_get_fd_list(message);
  const char* failure = "not an answer";
  guint64 ticket = 0;
  if (parameters && g_variant_is_of_type(parameters, G_VARIANT_TYPE("(t)")) && fds &&
      g_unix_fd_list_get_length(fds) == 1) {
    g_variant_get(parameters, "(t)", &ticket);
    const int fd = g_unix_fd_list_get(fds, 0, nullptr);  // a duplicate of our own
    failure = hand_to_bridge(names, page, ticket, fd);
    if (fd >= 0) ::close(fd);
  }
  // The UI process sends the answer in slices instead; seen in the app's
  // standard error, since it should not happen.
  if (failure) g_warning("answer %" G_GUINT64_FORMAT " not handed over: %s", ticket, failure);
  webkit_user_message_send_reply(
      message, webkit_user_message_new(names.message.c_str(), g_variant_new_boolean(!failure)));
  return TRUE;
}

void on_page_created(WebKitWebExtension*, WebKitWebPage* page, gpointer data) {
  g_signal_connect(page, "user-message-received", G_CALLBACK(on_user_message), data);
}

}  // namespace

extern "C" G_MODULE_EXPORT void webkit_web_extension_initialize_with_user_data(
    WebKitWebExtension* extension, const GVariant* user_data) {
  auto* data = const_cast<GVariant*>(user_data);
  if (!data || !g_variant_is_of_type(data, G_VARIANT_TYPE("(sss)"))) return;
  const char *world = nullptr, *message = nullptr, *receiver = nullptr;
  g_variant_get(data, "(&s&s&s)", &world, &message, &receiver);
  // Made before any page exists: the engine then gives the UI process's
  // world of the same name this very world.
  auto names =
      std::make_unique<Names>(Names{message, receiver, webkit_script_world_new_with_name(world)});
  // The extension object lives as long as the process; so do the names.
  auto* held = names.release();
  g_object_set_data_full(G_OBJECT(extension), "ondrel-shared-answers", held, [](gpointer names) {
    std::unique_ptr<Names> owned(static_cast<Names*>(names));
    g_object_unref(owned->world);
  });
  g_signal_connect(extension, "page-created", G_CALLBACK(on_page_created), held);
}
