/*
 * Cuts large UTF-8 answers into slices that end on character boundaries and holds each answer
 * under a fresh ticket for the page it was asked on. hold works out the slice ends and the long
 * string's place once, and take_next hands the slices out in order, giving the text away with the
 * last one. forget_page advances the page counter, so holds for older pages are refused, and drops
 * everything still held.
 */
#include "shell/bridge/answer_slices.h"

#include <algorithm>
#include <utility>

#include "core/json_long_string.h"
#include "core/utf8.h"

namespace ondrel::shell::bridge {
namespace {

// UTF-8 continuation bytes have the bit pattern 10xxxxxx.
bool is_continuation_byte(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

}  // namespace

AnswerSlices::AnswerSlices(std::size_t slice_bytes)
    : slice_bytes_(std::max<std::size_t>(slice_bytes, 4)) {}

std::vector<std::size_t> AnswerSlices::slice_ends(std::string_view text) const {
  std::vector<std::size_t> ends;
  std::size_t start = 0;
  while (start < text.size()) {
    // Example with 4-byte slices and "ab€" (bytes a, b, E2, 82, AC): end starts at 4, AC and then
    // 82 are continuation bytes, so end stops at 2, giving "ab" and then "€".
    std::size_t end = std::min(start + slice_bytes_, text.size());
    // A slice may not split a character: each becomes a string of its own.
    // The slice is at least 4 bytes, so it keeps at least one character.
    while (end < text.size() && end > start + 1 && is_continuation_byte(text[end])) --end;
    ends.push_back(end);
    start = end;
  }
  if (ends.empty()) ends.push_back(0);  // an empty text is one empty slice
  return ends;
}

std::optional<AnswerSlices::LongString> AnswerSlices::long_string_of(std::string_view json) {
  // A text of kMaxRestBytes or fewer is never searched for a long string.
  if (json.size() <= kMaxRestBytes) return std::nullopt;
  const auto span = core::find_long_string(json, json.size() - kMaxRestBytes);
  if (!span) return std::nullopt;
  // Byte offsets become UTF-16 counts of the text before the string and after it, so the page can
  // cut the string out with JS string indices.
  return LongString{core::utf16_length(json.substr(0, span->begin)),
                    core::utf16_length(json.substr(span->end))};
}

std::optional<AnswerSlices::Ticket> AnswerSlices::hold(std::string text, std::uint64_t asked_on) {
  // An answer produced for a page already left is dropped, not held.
  if (asked_on != page_) return std::nullopt;
  Held held;
  held.ends = slice_ends(text);
  const Ticket ticket{++last_ticket_, held.ends.size(), long_string_of(text)};
  // The text gets its own heap string so the slice views stay valid when held_ rehashes.
  held.text = std::make_unique<std::string>(std::move(text));
  held_.emplace(ticket.id, std::move(held));
  return ticket;
}

std::optional<AnswerSlices::Slice> AnswerSlices::take_next(std::uint64_t ticket) {
  auto found = held_.find(ticket);
  if (found == held_.end()) return std::nullopt;
  Held& held = found->second;
  // A slice starts where the previous one ended; the first starts at 0. An empty text has the
  // single end 0 and yields one empty slice.
  const std::size_t start = held.next == 0 ? 0 : held.ends[held.next - 1];
  const std::size_t end = held.ends[held.next++];
  Slice slice{std::string_view(*held.text).substr(start, end - start), nullptr};
  if (held.next == held.ends.size()) {
    // On the last slice the text moves into the slice, so its view stays valid after the entry is
    // erased.
    slice.finished = std::move(held.text);
    held_.erase(found);
  }
  return slice;
}

void AnswerSlices::forget_page() {
  ++page_;
  held_.clear();
}

}  // namespace ondrel::shell::bridge
