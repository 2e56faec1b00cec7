/*
 * Rewrites a Hunspell affix file and word list so that single Latin letters compound only before
 * an ending. The word list's one-letter entries must share one flag alias. That alias must hold a
 * compound flag that only "(C)*(X)?"-shaped rules name, and any failed check gives nullopt. The
 * affix file is then copied line by line: two aliases are appended after the last one, the alias
 * and rule counts are raised, NEEDAFFIX is added when absent, and each such rule is split in two.
 * The word list repeats each letter under the two new aliases.
 */
#include "shell/common/korean_dictionary.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstddef>
#include <utility>
#include <vector>

namespace ondrel::shell::common {
namespace {

// Hunspell's numeric flags are 16-bit; stay clear of the top.
constexpr long kLargestFlag = 65000;

// Splits at each '\n' into views of `text`, which must outlive them. A final newline adds no empty
// line; an empty line between two others stays as an empty view.
std::vector<std::string_view> lines_of(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    if (end == std::string_view::npos) end = text.size();
    lines.push_back(text.substr(0, end));
    text.remove_prefix(std::min(end + 1, text.size()));
  }
  return lines;
}

// The adapted file, written line by line into one buffer: the affix file is
// 11 MB, and copies of it would outlast the adaptation in the heap.
class LineWriter {
 public:
  explicit LineWriter(std::size_t expected) { text_.reserve(expected); }
  void add(std::string_view line) { text_.append(line).push_back('\n'); }
  std::string take() { return std::move(text_); }

 private:
  std::string text_;
};

// Accepts only a whole, non-negative decimal: "", "12a", "-3" and "+3" give nullopt, as does a
// value too large for long.
std::optional<long> number(std::string_view text) {
  long value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < 0) return std::nullopt;
  return value;
}

// "AF 16,530,532" → {16, 530, 532}.
std::optional<std::vector<long>> flag_list(std::string_view text) {
  // An empty item, as in "16,,5" or a trailing comma, fails the whole list.
  std::vector<long> flags;
  while (true) {
    std::size_t comma = text.find(',');
    auto flag = number(text.substr(0, comma));
    if (!flag) return std::nullopt;
    flags.push_back(*flag);
    if (comma == std::string_view::npos) return flags;
    text.remove_prefix(comma + 1);
  }
}

std::string list_text(const std::vector<long>& flags) {
  std::string text;
  for (long flag : flags) text += (text.empty() ? "" : ",") + std::to_string(flag);
  return text;
}

// The value after "KEY " on a line, if the line starts so.
std::optional<std::string_view> value_of(std::string_view line, std::string_view key) {
  // The key must be followed by a space, so "AFX 1" is not an "AF" line; "AF " yields an empty
  // value.
  if (line.size() <= key.size() || !line.starts_with(key) || line[key.size()] != ' ')
    return std::nullopt;
  return line.substr(key.size() + 1);
}

// Hunspell's settings whose value is one flag.
constexpr std::array<std::string_view, 17> kFlagSettings = {
    "CIRCUMFIX",      "COMPOUNDBEGIN",  "COMPOUNDEND",        "COMPOUNDFLAG", "COMPOUNDFORBIDFLAG",
    "COMPOUNDLAST",   "COMPOUNDMIDDLE", "COMPOUNDPERMITFLAG", "COMPOUNDROOT", "FORBIDDENWORD",
    "FORCEUCASE",     "KEEPCASE",       "LEMMA_PRESENT",      "NEEDAFFIX",    "NOSUGGEST",
    "ONLYINCOMPOUND", "SUBSTANDARD"};

// The largest flag the affix file uses: in the aliases, the affix classes,
// the rules and the one-flag settings.
long largest_flag(const std::vector<std::string_view>& lines) {
  long largest = 0;
  auto take_digits = [&largest](std::string_view text) {
    long current = 0;
    for (char c : text) {
      bool digit = c >= '0' && c <= '9';
      // Every run of digits counts, and a run is capped at kLargestFlag + 1 so it cannot overflow.
      // Any flag above the limit then makes the adaptation fail at the final_letter check.
      current = digit ? std::min(kLargestFlag + 1, current * 10 + (c - '0')) : 0;
      largest = std::max(largest, current);
    }
  };
  for (std::string_view line : lines) {
    std::size_t space = line.find(' ');
    if (space == std::string_view::npos) continue;
    std::string_view key = line.substr(0, space), rest = line.substr(space + 1);
    // For an affix rule only the class flag is read: "SFX 530 Y 2" gives 530.
    if (key == "SFX" || key == "PFX")
      take_digits(rest.substr(0, rest.find(' ')));
    else if (key == "AF" || key == "COMPOUNDRULE" ||
             std::find(kFlagSettings.begin(), kFlagSettings.end(), key) != kFlagSettings.end())
      take_digits(rest);
  }
  return largest;
}

// The compound rule that lets Latin letters stand alone: "(C)*(X)?".
struct LatinRule {
  long letter;
  long ending;
};

std::optional<LatinRule> latin_rule(std::string_view rule, const std::vector<long>& letter_flags) {
  if (!rule.starts_with('(') || !rule.ends_with(")?")) return std::nullopt;
  std::size_t close = rule.find(")*(");
  if (close == std::string_view::npos) return std::nullopt;
  auto letter = number(rule.substr(1, close - 1));
  // In "(7)*(8)?", with close at 2, the letter is "7" at index 1, and the ending starts at 5 and
  // runs 8 − 2 − 5 = 1 character, "8".
  auto ending = number(rule.substr(close + 3, rule.size() - close - 5));
  if (!letter || !ending) return std::nullopt;
  if (std::find(letter_flags.begin(), letter_flags.end(), *letter) == letter_flags.end())
    return std::nullopt;
  return LatinRule{*letter, *ending};
}

bool names_flag(std::string_view rule, long flag) {
  // The parentheses keep flag 7 from matching "(17)" or "(70)".
  return rule.find("(" + std::to_string(flag) + ")") != std::string_view::npos;
}

// The word list's single Latin letters ("a/32"), which must all carry the same
// flag alias.
struct LatinLetters {
  long alias = 0;
  std::size_t count = 0;
};

std::optional<long> latin_letter_alias(std::string_view entry) {
  // Only an ASCII letter, a slash and a bare number qualify: "a/32" gives 32, while "ab/3" gives
  // nullopt, and so does "a/32" followed by more fields.
  if (entry.size() < 3 || entry[1] != '/') return std::nullopt;
  char c = entry[0];
  if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) return std::nullopt;
  return number(entry.substr(2));
}

std::optional<LatinLetters> find_latin_letters(const std::vector<std::string_view>& words) {
  LatinLetters letters;
  for (std::size_t i = 1; i < words.size(); ++i) {
    auto alias = latin_letter_alias(words[i]);
    if (!alias) continue;
    if (letters.count > 0 && *alias != letters.alias) return std::nullopt;
    letters.alias = *alias;
    ++letters.count;
  }
  if (letters.count == 0) return std::nullopt;
  return letters;
}

struct Aliases {
  std::size_t header;  // the line "AF <n>"; the n aliases follow it
  long count;
};

std::optional<Aliases> find_aliases(const std::vector<std::string_view>& lines) {
  for (std::size_t i = 0; i < lines.size(); ++i) {
    auto value = value_of(lines[i], "AF");
    auto count = value ? number(*value) : std::nullopt;
    if (!count) continue;
    // All n alias lines must follow the header; a file that ends sooner gives nullopt.
    if (i + *count >= lines.size()) return std::nullopt;
    return Aliases{i, *count};
  }
  return std::nullopt;
}

// Tells "COMPOUNDRULE 3", the rule count, apart from a rule, which holds parentheses and so is not
// a number.
bool is_rule_count(std::string_view line) {
  auto value = value_of(line, "COMPOUNDRULE");
  return value && number(*value);
}

// The letter's compound flag, from the one "(C)*(X)?" rule shape; nullopt when
// any other rule names it too, since letters alone might pass there.
std::optional<long> letter_compound_flag(const std::vector<std::string_view>& lines,
                                         const std::vector<long>& letter_flags) {
  // First pass: every "(C)*(X)?" rule whose C is one of the letters' flags must name the same C.
  std::optional<long> flag;
  for (std::string_view line : lines) {
    auto rule = value_of(line, "COMPOUNDRULE");
    if (!rule || is_rule_count(line)) continue;
    auto latin = latin_rule(*rule, letter_flags);
    if (!latin) continue;
    if (flag && *flag != latin->letter) return std::nullopt;
    flag = latin->letter;
  }
  if (!flag) return std::nullopt;
  // Second pass: a rule of any other shape that names C could still let letters stand alone, so it
  // makes the shape unknown.
  for (std::string_view line : lines) {
    auto rule = value_of(line, "COMPOUNDRULE");
    if (rule && !is_rule_count(line) && names_flag(*rule, *flag) &&
        !latin_rule(*rule, letter_flags))
      return std::nullopt;
  }
  return flag;
}

std::string adapted_words(const std::vector<std::string_view>& lines, std::size_t size, long count,
                          const LatinLetters& letters, long inside_alias, long final_alias) {
  LineWriter adapted(size + 4 * letters.count + 64);
  // Each letter gets one extra entry, so the count rises by the number of letters: 100 words with
  // 52 letters become 152.
  adapted.add(std::to_string(count + static_cast<long>(letters.count)));
  for (std::size_t i = 1; i < lines.size(); ++i) {
    if (!latin_letter_alias(lines[i])) {
      adapted.add(lines[i]);
      continue;
    }
    std::string letter(1, lines[i][0]);
    adapted.add(letter + "/" + std::to_string(inside_alias));
    adapted.add(letter + "/" + std::to_string(final_alias));
  }
  return adapted.take();
}

}  // namespace

std::optional<HunspellDictionary> adapt_korean_dictionary(std::string_view affixes,
                                                          std::string_view words) {
  std::vector<std::string_view> word_lines = lines_of(words);
  auto word_count = word_lines.empty() ? std::nullopt : number(word_lines[0]);
  auto letters = find_latin_letters(word_lines);
  if (!word_count || !letters) return std::nullopt;

  std::vector<std::string_view> lines = lines_of(affixes);
  auto aliases = find_aliases(lines);
  // Aliases are numbered from 1, so alias k is the k-th line after the header.
  if (!aliases || letters->alias < 1 || letters->alias > aliases->count) return std::nullopt;
  auto letter_alias = value_of(lines[aliases->header + letters->alias], "AF");
  auto letter_flags = letter_alias ? flag_list(*letter_alias) : std::nullopt;
  if (!letter_flags) return std::nullopt;
  auto letter_flag = letter_compound_flag(lines, *letter_flags);
  if (!letter_flag) return std::nullopt;

  long largest = largest_flag(lines);
  // Without a NEEDAFFIX setting, a fresh flag one above any flag in use serves.
  long needs_ending = largest + 1;
  bool declares_needs_ending = false;
  for (std::string_view line : lines)
    if (auto value = value_of(line, "NEEDAFFIX")) {
      auto flag = number(*value);
      if (!flag) return std::nullopt;
      needs_ending = *flag;
      declares_needs_ending = true;
    }
  // With largest 900 and no NEEDAFFIX, needs_ending is 901 and final_letter 902; a declared
  // NEEDAFFIX of 950 gives 951.
  long final_letter = std::max(needs_ending, largest) + 1;
  if (final_letter > kLargestFlag) return std::nullopt;

  // The letter inside a word, and the letter that ends it, with an ending only.
  std::vector<long> final_flags{needs_ending, final_letter};
  // The final alias carries the letters' other flags but not their compound flag, so a final
  // letter cannot stand where that flag is required.
  for (long flag : *letter_flags)
    if (flag != *letter_flag) final_flags.push_back(flag);
  const std::string letters_then = "(" + std::to_string(*letter_flag) + ")*";

  LineWriter adapted(affixes.size() + 1024);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::string_view line = lines[i];
    auto rule = value_of(line, "COMPOUNDRULE");
    if (i == aliases->header) {
      adapted.add("AF " + std::to_string(aliases->count + 2));
    } else if (rule && is_rule_count(line)) {
      // NEEDAFFIX goes just before the rule count, once, and only when the file has none.
      if (!declares_needs_ending) adapted.add("NEEDAFFIX " + std::to_string(needs_ending));
      // Each Latin rule becomes two: 3 rules, 1 of them Latin, become 4.
      long rules = *number(*rule);
      for (std::string_view other : lines)
        if (auto r = value_of(other, "COMPOUNDRULE"); r && latin_rule(*r, *letter_flags)) ++rules;
      adapted.add("COMPOUNDRULE " + std::to_string(rules));
    } else if (auto latin = rule ? latin_rule(*rule, *letter_flags) : std::nullopt) {
      // The ending is no longer optional; instead, letters may end in the final letter, whose
      // alias needs an affix.
      adapted.add("COMPOUNDRULE " + letters_then + "(" + std::to_string(latin->ending) + ")");
      adapted.add("COMPOUNDRULE " + letters_then + "(" + std::to_string(final_letter) + ")");
    } else {
      adapted.add(line);
    }
    // After the last alias line come the two new aliases: the inside letter's, numbered count + 1,
    // and the final letter's, numbered count + 2.
    if (i == aliases->header + aliases->count) {
      adapted.add("AF " + std::to_string(*letter_flag));
      adapted.add("AF " + list_text(final_flags));
    }
  }
  // The word list refers to the new aliases by those same two numbers.
  return HunspellDictionary{adapted.take(),
                            adapted_words(word_lines, words.size(), *word_count, *letters,
                                          aliases->count + 1, aliases->count + 2)};
}

}  // namespace ondrel::shell::common
