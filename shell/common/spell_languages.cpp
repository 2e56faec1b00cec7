/*
 * Orders the Korean and English dictionary names by the desktop's locales, then adds any not yet
 * named, each name once.
 */
#include "shell/common/spell_languages.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace ondrel::shell::common {
namespace {

struct Dictionary {
  std::string_view language;  // as the desktop names it, before "_", "." or "@"
  std::string_view name;      // the dictionary's name
};

constexpr std::array<Dictionary, 2> kDictionaries = {{{"ko", "ko_KR"}, {"en", "en_US"}}};

}  // namespace

std::vector<std::string> spell_checking_languages(const std::vector<std::string>& desktop) {
  std::vector<std::string> order;
  auto add = [&order](std::string_view name) {
    if (std::find(order.begin(), order.end(), name) == order.end()) order.emplace_back(name);
  };
  for (const std::string& locale : desktop) {
    std::string_view language(locale);
    // Keeps the language before any "_", "." or "@": "en_US.UTF-8" gives "en", and "C" matches no
    // dictionary.
    language = language.substr(0, language.find_first_of("_.@"));
    for (const Dictionary& dictionary : kDictionaries)
      if (language == dictionary.language) add(dictionary.name);
  }
  // Dictionaries the desktop did not name follow in table order, Korean before English.
  for (const Dictionary& dictionary : kDictionaries) add(dictionary.name);
  return order;
}

}  // namespace ondrel::shell::common
