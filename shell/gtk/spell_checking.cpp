#include "shell/gtk/spell_checking.h"

#include <string>
#include <vector>

#include "shell/common/spell_languages.h"
#include "shell/gtk/gobject_ptr.h"
#include "shell/gtk/spelling_dictionaries.h"

namespace ondrel::shell::gtk {
namespace {

// What the checker waits for, kept on the web context its views share.
struct SpellingStart {
  bool refreshed = false;  // the app's Korean copy is up to date
  bool typed = false;      // a key was pressed in one of the views
  bool on = false;
};

constexpr char kStartKey[] = "ondrel-spelling-start";

SpellingStart& start_of(WebKitWebContext* context) {
  auto* start = static_cast<SpellingStart*>(g_object_get_data(G_OBJECT(context), kStartKey));
  if (start == nullptr) {
    start = new SpellingStart;
    g_object_set_data_full(G_OBJECT(context), kStartKey, start,
                           [](gpointer data) { delete static_cast<SpellingStart*>(data); });
  }
  return *start;
}

void set_up_spell_checking(WebKitWebContext* context) {
  std::vector<std::string> desktop;
  for (const gchar* const* name = g_get_language_names(); *name != nullptr; ++name)
    desktop.emplace_back(*name);
  std::vector<std::string> languages = common::spell_checking_languages(desktop);
  std::vector<const gchar*> names;
  for (const std::string& language : languages) names.push_back(language.c_str());
  names.push_back(nullptr);
  // The engine skips a language whose dictionary is not installed. It reads
  // every dictionary here, on this thread, in one go.
  webkit_web_context_set_spell_checking_languages(context, names.data());
  webkit_web_context_set_spell_checking_enabled(context, TRUE);
}

void turn_on_when_ready(WebKitWebContext* context) {
  SpellingStart& start = start_of(context);
  if (start.on || !start.refreshed || !start.typed) return;
  start.on = true;
  set_up_spell_checking(context);
}

void refresh_dictionaries(GTask* task, gpointer, gpointer, GCancellable*) {
  refresh_own_korean_dictionary();
  g_task_return_boolean(task, TRUE);
}

void on_refreshed(GObject* context, GAsyncResult*, gpointer) {
  start_of(WEBKIT_WEB_CONTEXT(context)).refreshed = true;
  turn_on_when_ready(WEBKIT_WEB_CONTEXT(context));
}

void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer context) {
  if (event != WEBKIT_LOAD_FINISHED) return;
  g_signal_handlers_disconnect_by_func(view, reinterpret_cast<gpointer>(on_load_changed), context);
  // After the page has painted; the task holds the context until then.
  GObjectPtr<GTask> task(g_task_new(context, nullptr, on_refreshed, nullptr));
  g_task_run_in_thread(task.get(), refresh_dictionaries);
}

// A key that types a character: a shortcut (Ctrl, Alt, Super, or a key
// without a character such as F11 or Escape) does not wait for the load.
bool types_text(const GdkEventKey* event) {
  if (event->is_modifier) return false;
  if ((event->state & (GDK_CONTROL_MASK | GDK_MOD1_MASK | GDK_SUPER_MASK)) != 0) return false;
  const gunichar character = gdk_keyval_to_unicode(event->keyval);
  return character != 0 && g_unichar_isprint(character);
}

// Runs before the view's own handler, so the checker is on before the page
// sees the key, and the word it begins is checked.
gboolean on_key_press(GtkWidget* widget, GdkEventKey* event, gpointer) {
  if (!types_text(event)) return FALSE;
  g_signal_handlers_disconnect_by_func(widget, reinterpret_cast<gpointer>(on_key_press), nullptr);
  WebKitWebContext* context = webkit_web_view_get_context(WEBKIT_WEB_VIEW(widget));
  SpellingStart& start = start_of(context);
  if (!start.typed) {
    start.typed = true;
    turn_on_when_ready(context);
  }
  return FALSE;
}

}  // namespace

void set_up_spell_checking_after_first_load(WebKitWebContext* context, WebKitWebView* view) {
  // The context outlives every view made in it.
  g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), context);
}

void turn_on_spell_checking_when_typed_in(WebKitWebView* view) {
  g_signal_connect(view, "key-press-event", G_CALLBACK(on_key_press), nullptr);
}

}  // namespace ondrel::shell::gtk
