#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ondrel::shell::common {

// A Hunspell dictionary: its affix file and its word list.
struct HunspellDictionary {
  std::string affixes;
  std::string words;
};

// The Korean dictionary Debian ships lists every Latin letter as a word that
// compounds with any other, so that "PDF를" passes; it thereby passes any run
// of Latin letters too. The engine counts a word correct when any of its
// dictionaries accepts it, so no English misspelling was ever flagged beside
// Korean.
//
// The adapted copy keeps Latin letters in a word only when the word ends in a
// Korean ending ("PDF를", "USB에", "PDF들"); a bare Latin word is left to the
// English dictionary. Each letter becomes two entries: one that may stand
// inside a compound and one that may end it, but only with an ending.
//
// nullopt when the files do not have the shape this expects (a later version
// of the dictionary); the caller then keeps the original.
std::optional<HunspellDictionary> adapt_korean_dictionary(std::string_view affixes,
                                                          std::string_view words);

}  // namespace ondrel::shell::common
