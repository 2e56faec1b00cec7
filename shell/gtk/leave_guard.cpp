#include "shell/gtk/leave_guard.h"

#include <memory>

#include "shell/common/dialog_texts.h"
#include "shell/gtk/accessibility.h"
#include "shell/gtk/gobject_ptr.h"

namespace ondrel::shell::gtk {
namespace {

constexpr char kGuardKey[] = "ondrel-leave-guard";
constexpr char kQuestionKey[] = "ondrel-leave-question";
// How long a page may take to say whether it may close before the user is
// offered to close anyway: a page without a handler answers in milliseconds.
constexpr guint kAnswerTimeoutMs = 3000;

struct Guard {
  GtkWindow* window;
  WebKitWebView* view;
  bool page_may_close;
  bool closing = false;    // the page has been asked and has not refused
  bool may_close = false;  // the page agreed, or the user chose to close
  guint answer_timer = 0;
  int open_questions = 0;

  void stop_waiting() {
    if (answer_timer != 0) g_source_remove(answer_timer);
    answer_timer = 0;
  }
  ~Guard() { stop_waiting(); }
};

Guard* guard_of(WebKitWebView* view) {
  return static_cast<Guard*>(g_object_get_data(G_OBJECT(view), kGuardKey));
}

void close_now(Guard& guard) {
  guard.may_close = true;
  guard.stop_waiting();
  gtk_widget_destroy(GTK_WIDGET(guard.window));
}

// Stay is the default and Escape's answer; leaving is a deliberate choice.
GtkWidget* new_leave_question(GtkWindow* owner, const common::texts::LeaveQuestion& words) {
  GtkWidget* dialog = gtk_message_dialog_new(
      owner, GtkDialogFlags(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
      GTK_MESSAGE_QUESTION, GTK_BUTTONS_NONE, "%s", words.message);
  gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(dialog), "%s", words.detail);
  gtk_dialog_add_button(GTK_DIALOG(dialog), words.stay, GTK_RESPONSE_CANCEL);
  gtk_dialog_add_button(GTK_DIALOG(dialog), words.leave, GTK_RESPONSE_ACCEPT);
  gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_CANCEL);
  gtk_window_set_title(GTK_WINDOW(dialog), words.title);
  name_message_box_for_screen_readers(dialog, words.title);
  return dialog;
}

// The engine's question, held until the user answers; destroyed unanswered
// (its window went first) it tells the engine to stay.
struct PendingLeave {
  HeldScriptDialog dialog;
  WebKitWebView* view;
};

void on_leave_answered(GtkDialog* question, gint response, gpointer) {
  auto* pending = static_cast<PendingLeave*>(g_object_get_data(G_OBJECT(question), kQuestionKey));
  const bool leave = response == GTK_RESPONSE_ACCEPT;
  if (Guard* guard = guard_of(pending->view)) {
    guard->open_questions--;
    if (!leave) guard->closing = false;
  }
  webkit_script_dialog_confirm_set_confirmed(pending->dialog.get(), leave);
  // Closing the engine's dialog (in PendingLeave) lets the page go on; when
  // the window was closing, the engine then emits "close".
  gtk_widget_destroy(GTK_WIDGET(question));
}

gboolean on_script_dialog(WebKitWebView* view, WebKitScriptDialog* dialog, gpointer data) {
  if (webkit_script_dialog_get_dialog_type(dialog) != WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM)
    return FALSE;
  auto& guard = *static_cast<Guard*>(data);
  guard.stop_waiting();  // the page answered: it wants to ask the user
  guard.open_questions++;
  GtkWidget* question =
      new_leave_question(guard.window, guard.closing ? common::texts::kCloseWithUnsavedWork
                                                     : common::texts::kLeavePageWithUnsavedWork);
  set_owned_data(question, kQuestionKey,
                 std::make_unique<PendingLeave>(PendingLeave{hold_script_dialog(dialog), view}));
  g_signal_connect(question, "response", G_CALLBACK(on_leave_answered), nullptr);
  gtk_widget_show_all(question);
  return TRUE;
}

void on_not_answering_answered(GtkDialog* question, gint response, gpointer data) {
  auto& guard = *static_cast<Guard*>(data);
  guard.open_questions--;
  gtk_widget_destroy(GTK_WIDGET(question));
  if (response == GTK_RESPONSE_ACCEPT) return close_now(guard);
  guard.closing = false;  // asked again on the next close
}

gboolean on_no_answer(gpointer data) {
  auto& guard = *static_cast<Guard*>(data);
  guard.answer_timer = 0;
  if (guard.open_questions > 0) return G_SOURCE_REMOVE;
  guard.open_questions++;
  GtkWidget* question = new_leave_question(guard.window, common::texts::kPageNotAnswering);
  g_signal_connect(question, "response", G_CALLBACK(on_not_answering_answered), &guard);
  gtk_widget_show_all(question);
  return G_SOURCE_REMOVE;
}

gboolean on_delete_event(GtkWidget*, GdkEvent*, gpointer data) {
  auto& guard = *static_cast<Guard*>(data);
  if (guard.may_close) return FALSE;
  if (guard.closing) return TRUE;  // already asked; its question is showing or due
  guard.closing = true;
  guard.answer_timer = g_timeout_add(kAnswerTimeoutMs, on_no_answer, &guard);
  // Runs `beforeunload`; "close" follows when the page lets the window go
  // (at once when its process is gone).
  webkit_web_view_try_close(guard.view);
  return TRUE;
}

void on_page_close(WebKitWebView*, gpointer data) {
  auto& guard = *static_cast<Guard*>(data);
  if (guard.closing || guard.page_may_close) close_now(guard);
}

void on_window_destroy(GtkWidget*, gpointer data) { static_cast<Guard*>(data)->stop_waiting(); }

}  // namespace

void ask_page_before_closing(GtkWindow* window, WebKitWebView* view, bool page_may_close) {
  auto* guard =
      set_owned_data(view, kGuardKey, std::make_unique<Guard>(Guard{window, view, page_may_close}));
  g_signal_connect(window, "delete-event", G_CALLBACK(on_delete_event), guard);
  g_signal_connect(window, "destroy", G_CALLBACK(on_window_destroy), guard);
  g_signal_connect(view, "close", G_CALLBACK(on_page_close), guard);
  g_signal_connect(view, "script-dialog", G_CALLBACK(on_script_dialog), guard);
}

}  // namespace ondrel::shell::gtk
