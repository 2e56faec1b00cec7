/*
 * Does the native side of each forwarder message: parses tickets, matches the sender's stamp to
 * the shown page, decodes JSON or Base64 arguments, and packs an admitted call into a CommandCall
 * for the receiver. receive_call runs these steps in order and rejects through the reply at the
 * first that fails.
 */
#include "shell/bridge/protocol.h"

#include <charconv>
#include <utility>

#include "core/base64.h"
#include "shell/bridge/bridge_stamp.h"

namespace ondrel::shell::bridge {

std::optional<std::uint64_t> ticket_of(std::string_view text) {
  std::uint64_t ticket = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), ticket);
  // The whole text must be decimal digits: "", "12x", "+1" and "-1" all give nothing, as does a
  // value too large for 64 bits.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return ticket;
}

bool from_shown_page(const BridgeMessage& message, std::string_view page_url) {
  // An empty page_url means the view is gone, so no message matches.
  return !page_url.empty() && stamp_matches_view(message.origin, message.href, page_url);
}

std::optional<Payload> decode_arguments(std::string_view kind, std::string text) {
  // JSON arguments are passed on as text, not parsed here.
  if (kind == "json") return Payload(std::move(text));
  if (kind != "bytes") return std::nullopt;
  auto bytes = core::base64_decode(text);
  // Text that is not valid Base64 makes the call invalid.
  if (!bytes.ok()) return std::nullopt;
  return Payload(std::move(bytes.value()));
}

void hand_on_call(std::string name, Payload args, std::string page_url,
                  std::string_view window_label, Reply reply, const CallReceiver& receiver) {
  CommandCall call;
  call.name = std::move(name);
  call.args = std::move(args);
  call.window_label = window_label;
  call.page_url = std::move(page_url);
  call.reply = std::move(reply);
  receiver(std::move(call));
}

std::optional<std::uint64_t> slice_ticket(const BridgeMessage& message, std::string_view page_url) {
  // The sender is checked before the ticket is read, so another document cannot take slices of
  // this page's answers.
  if (!from_shown_page(message, page_url)) return std::nullopt;
  return ticket_of(message.payload);
}

void receive_call(std::optional<BridgeMessage> message, std::string page_url,
                  std::string_view window_label, Reply reply, const CallReceiver& receiver) {
  // An unreadable message has no name, so it gets the generic refusal.
  if (!message) return reply.reject(kInvalidPageCall);
  // Checked before decoding, so a document that is not shown gets only the ACL refusal and its
  // arguments are never decoded.
  if (!from_shown_page(*message, page_url)) return reply.reject(not_allowed_message(message->name));
  auto args = decode_arguments(message->kind, std::move(message->payload));
  if (!args) return reply.reject(kInvalidPageCall);
  // The reply moves into the call, so from here on the receiver owes the answer.
  hand_on_call(std::move(message->name), std::move(*args), std::move(page_url), window_label,
               std::move(reply), receiver);
}

}  // namespace ondrel::shell::bridge
