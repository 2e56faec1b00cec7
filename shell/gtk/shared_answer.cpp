/*
 * Sends a JSON text in a memfd to the web process's extension as a user message carrying the
 * ticket and the long string's byte range, then maps the reply to a SharedAnswerOutcome. The
 * completion callback is moved to the heap, and on_reply takes it back and calls it once.
 */
#include "shell/gtk/shared_answer.h"

#include <gio/gunixfdlist.h>

#include <memory>
#include <utility>

#include "shell/gtk/bridge_scripts.h"
#include "shell/gtk/gobject_ptr.h"

namespace ondrel::shell::gtk {
namespace {

using Done = std::function<void(SharedAnswerOutcome)>;

SharedAnswerOutcome outcome_of(WebKitUserMessage* reply, const GError* error) {
  // A missing reply means kNoExtension only when the engine reports the message unhandled; any
  // other error is kRefused.
  if (!reply)
    return g_error_matches(error, WEBKIT_USER_MESSAGE_ERROR, WEBKIT_USER_MESSAGE_UNHANDLED_MESSAGE)
               ? SharedAnswerOutcome::kNoExtension
               : SharedAnswerOutcome::kRefused;
  GVariant* taken = webkit_user_message_get_parameters(reply);
  // Only a boolean true parameter counts as taken; a missing or mistyped answer is a refusal.
  return taken && g_variant_is_of_type(taken, G_VARIANT_TYPE_BOOLEAN) &&
                 g_variant_get_boolean(taken)
             ? SharedAnswerOutcome::kTaken
             : SharedAnswerOutcome::kRefused;
}

void on_reply(GObject* view, GAsyncResult* result, gpointer data) {
  std::unique_ptr<Done> done(static_cast<Done*>(data));
  GError* error = nullptr;
  GObjectPtr<WebKitUserMessage> reply(
      webkit_web_view_send_message_to_page_finish(WEBKIT_WEB_VIEW(view), result, &error));
  // The outcome is read before the error is cleared, because outcome_of inspects it.
  const SharedAnswerOutcome outcome = outcome_of(reply.get(), error);
  g_clear_error(&error);
  (*done)(outcome);
}

}  // namespace

void send_shared_answer(WebKitWebView* view, core::UniqueFd text, std::uint64_t ticket,
                        core::StringSpan long_string,
                        std::function<void(SharedAnswerOutcome)> done) {
  const int fd = text.get();
  // The list takes its own duplicate; ours closes with `text`.
  GObjectPtr<GUnixFDList> fds(g_unix_fd_list_new());
  // If the descriptor cannot be added, no message is sent and `done` runs at once.
  if (g_unix_fd_list_append(fds.get(), fd, nullptr) < 0) return done(SharedAnswerOutcome::kRefused);
  WebKitUserMessage* message = webkit_user_message_new_with_fd_list(
      kSharedAnswerMessage,
      g_variant_new("(ttt)", static_cast<guint64>(ticket), static_cast<guint64>(long_string.begin),
                    static_cast<guint64>(long_string.end)),
      fds.get());
  // The view takes the floating message.
  webkit_web_view_send_message_to_page(view, message, nullptr, on_reply,
                                       std::make_unique<Done>(std::move(done)).release());
}

}  // namespace ondrel::shell::gtk
