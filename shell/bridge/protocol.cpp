#include "shell/bridge/protocol.h"

#include <charconv>
#include <utility>

#include "core/base64.h"
#include "shell/bridge/bridge_stamp.h"

namespace ondrel::shell {
namespace {

std::optional<Payload> arguments_of(BridgeMessage& message) {
  if (message.kind == "json") return Payload(std::move(message.payload));
  if (message.kind != "bytes") return std::nullopt;
  auto bytes = core::base64_decode(message.payload);
  if (!bytes.ok()) return std::nullopt;
  return Payload(std::move(bytes.value()));
}

// Whether `message` was sent by the document the web view shows at
// `page_url` (empty when the view is gone).
bool from_shown_page(const BridgeMessage& message, std::string_view page_url) {
  return !page_url.empty() && stamp_matches_view(message.origin, message.href, page_url);
}

std::optional<std::uint64_t> ticket_of(std::string_view text) {
  std::uint64_t ticket = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), ticket);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return ticket;
}

}  // namespace

std::optional<std::uint64_t> slice_ticket(const BridgeMessage& message, std::string_view page_url) {
  if (!from_shown_page(message, page_url)) return std::nullopt;
  return ticket_of(message.payload);
}

void receive_call(std::optional<BridgeMessage> message, std::string page_url,
                  std::string_view window_label, Reply reply, const CallReceiver& receiver) {
  if (!message) return reply.reject(kInvalidPageCall);
  if (!from_shown_page(*message, page_url))
    return reply.reject(not_allowed_message(message->name));
  auto args = arguments_of(*message);
  if (!args) return reply.reject(kInvalidPageCall);
  CommandCall call;
  call.name = std::move(message->name);
  call.args = std::move(*args);
  call.window_label = window_label;
  call.page_url = std::move(page_url);
  call.reply = std::move(reply);
  receiver(std::move(call));
}

}  // namespace ondrel::shell
