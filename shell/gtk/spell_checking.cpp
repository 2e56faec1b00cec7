#include "shell/gtk/spell_checking.h"

#include <string>
#include <vector>

#include "shell/spell_languages.h"

namespace ondrel::shell::gtk {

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

}  // namespace ondrel::shell::gtk
