/*
 * Parses shortcut notation such as "CmdOrCtrl+Shift+S" into an Accelerator. The text is split at
 * each "+", and each part is read as either a modifier word or the one key. A modifier sets its
 * flag through a pointer to member; a key is kept until the end. Any part out of order, repeated,
 * empty or unknown fails at once, with a message that names the whole notation.
 */
#include "shell/common/accelerator.h"

#include <optional>
#include <vector>

namespace ondrel::shell::common {
namespace {

// Folds only ASCII A-Z, and other bytes must match exactly, so "ALT" and "alt" both match "Alt".
bool same_word(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// The modifier flag `part` names, or null when it is no modifier.
bool Accelerator::*modifier_of(std::string_view part) {
  // Returns a pointer to member rather than a value, so parse_accelerator can test and set the
  // flag on its own Accelerator with accel.*flag.
  if (same_word(part, "CmdOrCtrl")) return &Accelerator::primary;
  if (same_word(part, "Alt")) return &Accelerator::alt;
  if (same_word(part, "Shift")) return &Accelerator::shift;
  return nullptr;
}

// A single letter is folded to lower case, so "S" and "s" give equal Accelerators. A lone "+"
// never gets here because split_on_plus consumes it, which is why the plus key is spelled "Plus".
std::optional<char> key_of(std::string_view part) {
  if (part.size() == 1) {
    char c = part[0];
    if (c >= 'a' && c <= 'z') return c;
    if (c >= 'A' && c <= 'Z') return char(c - 'A' + 'a');
    if ((c >= '0' && c <= '9') || c == '-') return c;
    return std::nullopt;
  }
  if (same_word(part, "Plus")) return '+';
  return std::nullopt;
}

// Empty parts are kept: "Alt++" splits into "Alt", "", "", and a trailing "+" leaves a final empty
// part, which parse_accelerator then rejects.
std::vector<std::string_view> split_on_plus(std::string_view text) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  for (size_t plus; (plus = text.find('+', start)) != std::string_view::npos; start = plus + 1)
    parts.push_back(text.substr(start, plus - start));
  parts.push_back(text.substr(start));
  return parts;
}

}  // namespace

Result<Accelerator> parse_accelerator(std::string_view notation) {
  auto fail = [&](std::string why) {
    return Result<Accelerator>::failure("Invalid shortcut \"" + std::string(notation) +
                                        "\": " + why);
  };
  // Checked first: splitting "" would give one empty part and the less fitting "empty part"
  // message.
  if (notation.empty()) return fail("it is empty");

  Accelerator accel;
  std::optional<char> key;
  for (std::string_view part : split_on_plus(notation)) {
    if (part.empty()) return fail("empty part (write the plus key as \"Plus\")");
    if (auto flag = modifier_of(part)) {
      // A modifier after the key, as in "S+Shift", fails here even though the key itself was
      // valid.
      if (key) return fail("modifier \"" + std::string(part) + "\" after the key");
      if (accel.*flag) return fail("modifier \"" + std::string(part) + "\" given twice");
      accel.*flag = true;
    } else if (auto k = key_of(part)) {
      if (key) return fail("more than one key");
      key = k;
    } else {
      return fail("unknown key or modifier \"" + std::string(part) + "\"");
    }
  }
  // Notation made only of modifiers, such as "Shift", ends here.
  if (!key) return fail("no key");
  accel.key = *key;
  return accel;
}

}  // namespace ondrel::shell::common
