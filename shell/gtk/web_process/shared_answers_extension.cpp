// Runs in the engine's web process. A large answer comes from the UI process
// as a user message to one page, its JSON text in a sealed memfd, with where
// its one long string lies (byte offsets; the whole text when it has none).
// The long string goes to the forwarder's receiver in the page's main frame,
// in the bridge's own script world, a few MiB per turn of the main loop, so
// the page keeps running between them; then the rest of the text. The reply
// says whether the forwarder took it all; the UI process sends the answer in
// slices when it did not, or when no extension answers at all.
//
// The names come from the UI process, as the extension's initialisation data
// (world, message, receiver), so they are written down in one place only.
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <webkit2/webkit-web-extension.h>

#include <algorithm>
#include <memory>
#include <string>

namespace {

// A JS string is made from each part with one copy into fresh memory, which
// costs this machine about 5 ms per MiB the first time; 2 MiB keeps a turn
// well below the 100 ms a page may wait.
constexpr std::size_t kPartBytes = std::size_t{2} << 20;

// Above the engine's garbage collection timers (200).
constexpr int kPartPriority = 150;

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

// The memfd's text, mapped read-only for as long as it is handed over.
class Mapping {
 public:
  explicit Mapping(int fd) {
    struct stat info {};
    if (fd < 0 || ::fstat(fd, &info) != 0 || info.st_size <= 0) return;
    size_ = static_cast<std::size_t>(info.st_size);
    // Populated at once: one call instead of a fault per page.
    void* data = ::mmap(nullptr, size_, PROT_READ, MAP_SHARED | MAP_POPULATE, fd, 0);
    data_ = data == MAP_FAILED ? nullptr : static_cast<const char*>(data);
  }
  ~Mapping() {
    if (data_) ::munmap(const_cast<char*>(data_), size_);
  }
  Mapping(const Mapping&) = delete;
  Mapping& operator=(const Mapping&) = delete;

  bool ok() const { return data_ != nullptr; }
  std::size_t size() const { return size_; }
  // A JS string of the UTF-8 bytes [begin, end).
  JSCValue* string(JSCContext* context, std::size_t begin, std::size_t end) const {
    GBytes* bytes = g_bytes_new_static(data_ + begin, end - begin);
    JSCValue* value = jsc_value_new_string_from_bytes(context, bytes);
    g_bytes_unref(bytes);
    return value;
  }
  // The end of a part from `begin` of at most `bytes`, not inside a character.
  std::size_t part_end(std::size_t begin, std::size_t end, std::size_t bytes) const {
    std::size_t cut = std::min(end, begin + bytes);
    while (cut < end && cut > begin + 1 && (static_cast<unsigned char>(data_[cut]) & 0xC0) == 0x80)
      --cut;
    return cut;
  }

 private:
  const char* data_ = nullptr;
  std::size_t size_ = 0;
};

// One answer on its way into the bridge world.
struct Delivery {
  Held<WebKitUserMessage> message;  // replied to once it is over
  Held<JSCContext> context;
  Held<JSCValue> receiver;
  std::unique_ptr<Mapping> text;
  guint64 ticket = 0;
  std::size_t begin = 0, end = 0, next = 0;  // the long string, and how far it went
  const char* failure = nullptr;
};

// receiver(ticket, kind, text, tail) -> taken; no tail is undefined.
bool call_receiver(Delivery& delivery, const char* kind, JSCValue* text, JSCValue* tail) {
  Held<JSCValue> kind_value(jsc_value_new_string(delivery.context.get(), kind));
  Held<JSCValue> undefined(jsc_value_new_undefined(delivery.context.get()));
  if (!tail) tail = undefined.get();
  Held<JSCValue> taken(jsc_value_function_call(
      delivery.receiver.get(), G_TYPE_DOUBLE, static_cast<double>(delivery.ticket), JSC_TYPE_VALUE,
      kind_value.get(), JSC_TYPE_VALUE, text, JSC_TYPE_VALUE, tail, G_TYPE_NONE));
  jsc_context_clear_exception(delivery.context.get());
  return taken && jsc_value_is_boolean(taken.get()) && jsc_value_to_boolean(taken.get());
}

// One turn: the next part of the long string, or, after the last, the rest
// of the text ("end" with what lies before and after it).
bool hand_next(Delivery& delivery) {
  JSCContext* context = delivery.context.get();
  const Mapping& text = *delivery.text;
  if (delivery.next < delivery.end) {
    const std::size_t part_end = text.part_end(delivery.next, delivery.end, kPartBytes);
    Held<JSCValue> part(text.string(context, delivery.next, part_end));
    delivery.next = part_end;
    if (!call_receiver(delivery, "part", part.get(), nullptr)) {
      delivery.failure = "refused by the receiver";
      return false;
    }
    return true;
  }
  Held<JSCValue> head(text.string(context, 0, delivery.begin));
  Held<JSCValue> tail(text.string(context, delivery.end, text.size()));
  if (!call_receiver(delivery, "end", head.get(), tail.get()))
    delivery.failure = "refused by the receiver";
  return false;
}

void finish(gpointer data) {
  std::unique_ptr<Delivery> delivery(static_cast<Delivery*>(data));
  // The UI process sends the answer in slices instead; seen in the app's
  // standard error, since it should not happen.
  if (delivery->failure)
    g_warning("answer %" G_GUINT64_FORMAT " not handed over: %s", delivery->ticket,
              delivery->failure);
  webkit_user_message_send_reply(
      delivery->message.get(),
      webkit_user_message_new(webkit_user_message_get_name(delivery->message.get()),
                              g_variant_new_boolean(!delivery->failure)));
}

gboolean step(gpointer data) {
  return hand_next(*static_cast<Delivery*>(data)) ? G_SOURCE_CONTINUE : G_SOURCE_REMOVE;
}

// Why `delivery` cannot start, or nothing when it can.
const char* prepare(Delivery& delivery, const Names& names, WebKitWebPage* page, int fd) {
  // Deprecated for pages whose main frame may live in another process; the
  // app's pages have theirs here (no site isolation in this engine), and the
  // answer must go to the main frame and nowhere else.
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  WebKitFrame* frame = webkit_web_page_get_main_frame(page);
  G_GNUC_END_IGNORE_DEPRECATIONS
  if (!frame) return "no main frame";
  delivery.context.reset(webkit_frame_get_js_context_for_script_world(frame, names.world));
  delivery.receiver.reset(jsc_context_get_value(delivery.context.get(), names.receiver.c_str()));
  if (!jsc_value_is_function(delivery.receiver.get())) return "no receiver in the bridge world";
  delivery.text = std::make_unique<Mapping>(fd);
  if (!delivery.text->ok()) return "the text cannot be mapped";
  if (delivery.begin > delivery.end || delivery.end > delivery.text->size())
    return "the long string lies outside the text";
  delivery.next = delivery.begin;
  return nullptr;
}

gboolean on_user_message(WebKitWebPage* page, WebKitUserMessage* message, gpointer data) {
  const auto& names = *static_cast<const Names*>(data);
  if (names.message != webkit_user_message_get_name(message)) return FALSE;
  auto delivery = std::make_unique<Delivery>();
  delivery->message.reset(WEBKIT_USER_MESSAGE(g_object_ref(message)));
  GVariant* parameters = webkit_user_message_get_parameters(message);
  GUnixFDList* fds = webkit_user_message_get_fd_list(message);
  delivery->failure = "not an answer";
  if (parameters && g_variant_is_of_type(parameters, G_VARIANT_TYPE("(ttt)")) && fds &&
      g_unix_fd_list_get_length(fds) == 1) {
    guint64 begin = 0, end = 0;
    g_variant_get(parameters, "(ttt)", &delivery->ticket, &begin, &end);
    delivery->begin = begin;
    delivery->end = end;
    const int fd = g_unix_fd_list_get(fds, 0, nullptr);  // a duplicate of our own
    delivery->failure = prepare(*delivery, names, page, fd);
    if (fd >= 0) ::close(fd);  // the mapping holds the pages
  }
  if (delivery->failure) {
    finish(delivery.release());
    return TRUE;
  }
  // A part per turn of the main loop, after the engine's own work: its
  // messages, timers and drawing run at priorities 100 to 110.
  g_idle_add_full(kPartPriority, step, delivery.release(), finish);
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
  // Made before any page exists, this is the very world the UI process's
  // user scripts of the same name run in.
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
