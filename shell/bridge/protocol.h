#pragma once

// The native side of the bridge's protocol, without a web view: what the
// forwarder posts and what becomes of it. A back end reads the message from
// its script world, takes the page address from its web view, and hands both
// here.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "shell/api/command_call.h"

namespace ondrel::shell::bridge {

// One message of the forwarder.
struct BridgeMessage {
  std::string name;  // the command or facility operation called
  // "json", "bytes" (Base64), "slice" (asks for a large answer's slice), or
  // "upload", "part" and "end" (a call whose arguments come in parts)
  std::string kind;
  // the arguments, the ticket of the answer a slice is asked of, the kind of
  // the arguments an upload will bring, or one part of them
  std::string payload;
  std::string origin;  // location.origin of the sending document, stamped by the forwarder
  std::string href;    // its location.href
  std::string key;     // the window key the app handed the forwarder's world, or empty
  std::string ticket;  // the upload a part belongs to
};

// Why a message is not taken: the text its call is answered with.
struct Refusal {
  std::string message;
  bool operator==(const Refusal&) const = default;
};

// Spare capacity to reserve behind a payload: the JSON reader reads up to 64
// bytes past the end of a text, and with that much room parses the arguments
// where they lie instead of copying them.
inline constexpr std::size_t kPayloadSpareCapacity = 64;

// The answer to a message that is not a call the bridge can read.
inline constexpr char kInvalidPageCall[] = "invalid page call";

// Receives every admitted page call on the main thread. The bridge fills
// name, args, window_label, page_url and reply; the receiver owns the duty to
// answer.
using CallReceiver = std::function<void(CommandCall call)>;

inline bool is_slice_request(const BridgeMessage& message) { return message.kind == "slice"; }

inline bool is_upload_message(std::string_view kind) {
  return kind == "upload" || kind == "part" || kind == "end";
}

// A ticket's number from its decimal text.
std::optional<std::uint64_t> ticket_of(std::string_view text);

// Whether `message` was sent by the document the web view shows at
// `page_url` (empty when the view is gone).
bool from_shown_page(const BridgeMessage& message, std::string_view page_url);

// The arguments of a call of `kind` ("json" or "bytes") from their text;
// nothing when they do not decode.
std::optional<Payload> decode_arguments(std::string_view kind, std::string text);

// Hands an admitted call with its decoded arguments to `receiver`.
void hand_on_call(std::string name, Payload args, std::string page_url,
                  std::string_view window_label, Reply reply, const CallReceiver& receiver);

// The ticket a slice request asks for, when it comes from the document shown
// at `page_url` (empty when the view is gone) and names a ticket.
std::optional<std::uint64_t> slice_ticket(const BridgeMessage& message, std::string_view page_url);

// Makes a call of `message` and hands it to `receiver`, or refuses it through
// `reply`: a message that could not be read ("invalid page call"), one not
// sent by the document shown at `page_url` ("Command {name} not allowed by
// ACL"; the address comes from the view, never from the page), or one whose
// arguments do not decode.
void receive_call(std::optional<BridgeMessage> message, std::string page_url,
                  std::string_view window_label, Reply reply, const CallReceiver& receiver);

}  // namespace ondrel::shell::bridge
