#include "shell/gtk/spell_checking.h"

#include <string>
#include <vector>

#include "shell/common/spell_languages.h"
#include "shell/gtk/gobject_ptr.h"
#include "shell/gtk/spelling_dictionaries.h"

namespace ondrel::shell::gtk {
namespace {

void set_up_spell_checking(WebKitWebContext* context) {
  std::vector<std::string> desktop;
  for (const gchar* const* name = g_get_language_names(); *name != nullptr; ++name)
    desktop.emplace_back(*name);
  std::vector<std::string> languages = spell_checking_languages(desktop);
  std::vector<const gchar*> names;
  for (const std::string& language : languages) names.push_back(language.c_str());
  names.push_back(nullptr);
  // The engine skips a language whose dictionary is not installed.
  webkit_web_context_set_spell_checking_languages(context, names.data());
  webkit_web_context_set_spell_checking_enabled(context, TRUE);
}

void refresh_dictionaries(GTask* task, gpointer, gpointer, GCancellable*) {
  refresh_own_korean_dictionary();
  g_task_return_boolean(task, TRUE);
}

void set_up_when_refreshed(GObject* context, GAsyncResult*, gpointer) {
  set_up_spell_checking(WEBKIT_WEB_CONTEXT(context));
}

void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer context) {
  if (event != WEBKIT_LOAD_FINISHED) return;
  g_signal_handlers_disconnect_by_func(view, reinterpret_cast<gpointer>(on_load_changed), context);
  // After the page has painted; the task holds the context until then.
  GObjectPtr<GTask> task(g_task_new(context, nullptr, set_up_when_refreshed, nullptr));
  g_task_run_in_thread(task.get(), refresh_dictionaries);
}

}  // namespace

void set_up_spell_checking_after_first_load(WebKitWebContext* context, WebKitWebView* view) {
  // The context outlives every view made in it.
  g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), context);
}

}  // namespace ondrel::shell::gtk
