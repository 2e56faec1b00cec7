/*
 * Tracks page calls whose arguments arrive in several messages. begin opens an upload under a new
 * ticket, add appends a part after checking the sender, the ticket and the call name, and finish
 * adds the last part and hands the whole upload out. A refused part drops its upload, and
 * forget_page drops them all. join_parts later builds one text from the parts, escaping those sent
 * in a string.
 */
#include "shell/bridge/call_uploads.h"

#include <utility>

#include "core/json_writer.h"
#include "core/large_buffer.h"

namespace ondrel::shell::bridge {

std::variant<std::string, Refusal> CallUploads::begin(const BridgeMessage& message,
                                                      std::string_view page_url) {
  // The sender is checked first, so an upload from another document gets the same ACL refusal a
  // direct call would.
  if (!from_shown_page(message, page_url)) return Refusal{not_allowed_message(message.name)};
  if (message.payload != "json" && message.payload != "bytes") return Refusal{kInvalidPageCall};
  // At most kMaxOpen uploads wait at once; a seventeenth begin is refused until one finishes or
  // the page goes.
  if (open_.size() >= kMaxOpen) return Refusal{kInvalidPageCall};
  // The counter is never reset, not even by forget_page, so a ticket from an earlier page can
  // never name a newer upload.
  const std::uint64_t ticket = ++last_ticket_;
  open_.emplace(ticket, Upload{message.name, message.payload, {}, 0});
  return std::to_string(ticket);
}

// The open upload a part names, when the part may join it: sent by the shown
// page, under a ticket of this page, for the same call.
std::variant<CallUploads::Upload*, Refusal> CallUploads::checked(const BridgeMessage& message,
                                                                 std::string_view page_url) {
  const auto ticket = ticket_of(message.ticket);
  // A ticket text that is not a decimal number leaves found at the end, which is refused below.
  auto found = ticket ? open_.find(*ticket) : open_.end();
  // Another window's message leaves the page's upload as it is.
  if (!from_shown_page(message, page_url)) return Refusal{not_allowed_message(message.name)};
  // A ticket opened for a different call name is refused, so one call's parts cannot join
  // another's.
  if (found == open_.end() || found->second.name != message.name) return Refusal{kInvalidPageCall};
  return &found->second;
}

std::optional<Refusal> CallUploads::add(const BridgeMessage& message, std::string_view page_url,
                                        Part part) {
  auto upload = checked(message, page_url);
  if (auto* refusal = std::get_if<Refusal>(&upload)) return std::move(*refusal);
  auto* open = std::get<Upload*>(upload);
  // An oversized part, or a string part sent to a "bytes" upload, drops the whole upload, so later
  // parts under that ticket are refused as well.
  if (part.bytes.size() > kMaxPartBytes || (part.in_string && open->kind != "json")) {
    // The ticket parsed, since checked found an upload under it.
    open_.erase(*ticket_of(message.ticket));
    return Refusal{kInvalidPageCall};
  }
  // Counts raw part bytes, before any escaping.
  open->bytes += part.bytes.size();
  open->parts.push_back(std::move(part));
  return std::nullopt;
}

std::variant<CallUploads::Upload, Refusal> CallUploads::finish(const BridgeMessage& message,
                                                               std::string_view page_url,
                                                               Part part) {
  // add has already checked the ticket and left the upload open, so the lookup below always finds
  // it.
  if (auto refusal = add(message, page_url, std::move(part))) return std::move(*refusal);
  auto found = open_.find(*ticket_of(message.ticket));
  Upload upload = std::move(found->second);
  open_.erase(found);
  return upload;
}

void CallUploads::forget_page() {
  ++page_;
  open_.clear();
}

std::string join_parts(const CallUploads::Upload& upload, std::size_t spare_capacity) {
  // Escapes may lengthen a string: its size is counted first, so the text
  // is allocated once.
  std::size_t size = 0;
  // String parts are counted at their escaped size; other parts at their raw size.
  for (const auto& part : upload.parts)
    size += part.in_string ? core::json_string_contents_size(part.bytes) : part.bytes.size();
  std::string text;
  text.reserve(size + spare_capacity);
  // The hint is given on the reserved buffer before any byte is written.
  core::prefer_huge_pages(text.data(), text.capacity());
  // Parts are appended in the order they arrived.
  for (const auto& part : upload.parts) {
    if (part.in_string)
      core::append_json_string_contents(text, part.bytes);
    else
      text.append(part.bytes);
  }
  return text;
}

}  // namespace ondrel::shell::bridge
