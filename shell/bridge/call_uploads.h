#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

#include "shell/bridge/protocol.h"

namespace ondrel::shell::bridge {

// Page calls whose arguments arrive in parts.
//
// The engine hands a message's string to native code in one go on the main
// thread (about a second per 200 MB), so the forwarder sends long arguments
// as a sequence of messages instead: "upload" names the call and the kind of
// its arguments and gets a ticket; each "part" adds the next piece under that
// ticket; "end" adds the last one and becomes the call. Every message is
// checked like a call (the window key and the stamp of the shown page); a
// ticket is good for one call of one page, and the uploads of a page are
// dropped when it goes. The parts are kept as the engine gave them, and
// joined off the main thread. The page may send one long string of its JSON
// arguments apart from the rest, as parts "in a string", which are escaped
// when joined; so it need not write the long string into its JSON text.
class CallUploads {
 public:
  // One piece of arguments, with whatever keeps its bytes alive.
  // A part of a string's contents is written into the JSON text escaped.
  struct Part {
    std::string_view bytes;
    std::shared_ptr<const void> owner;
    bool in_string = false;
  };

  // The arguments of a finished upload, not yet joined.
  struct Upload {
    std::string name;
    std::string kind;  // "json" or "bytes"
    std::vector<Part> parts;
    std::size_t bytes = 0;
  };

  // A part holds at most 1 Mi UTF-16 code units, up to 3 bytes each in UTF-8.
  static constexpr std::size_t kMaxPartBytes = std::size_t{3} << 20;
  // Calls of one page whose arguments may be on their way at once.
  static constexpr std::size_t kMaxOpen = 16;

  // Starts the upload of a call of the page at `page_url` (empty when the view
  // is gone): the ticket's text, or the refusal a call would get.
  std::variant<std::string, Refusal> begin(const BridgeMessage& message, std::string_view page_url);

  // Adds `part` to the upload named by the message's ticket; a refusal drops
  // the upload.
  std::optional<Refusal> add(const BridgeMessage& message, std::string_view page_url, Part part);

  // Adds the last part and hands the whole upload over, or refuses it.
  std::variant<Upload, Refusal> finish(const BridgeMessage& message, std::string_view page_url,
                                       Part part);

  // The page now shown; a finished upload is handed on only to the page it
  // came from.
  std::uint64_t page() const { return page_; }

  // The page was left: drops every upload.
  void forget_page();

  std::size_t open_count() const { return open_.size(); }

 private:
  std::variant<Upload*, Refusal> checked(const BridgeMessage& message, std::string_view page_url);

  std::uint64_t page_ = 0;
  std::uint64_t last_ticket_ = 0;
  std::unordered_map<std::uint64_t, Upload> open_;
};

// The parts of `upload` as one text, with `spare_capacity` bytes reserved
// behind it: the parts of a string's contents JSON-escaped (as the page's
// JSON.stringify writes them), the rest as they are. Meant for a worker
// thread: it touches every byte.
std::string join_parts(const CallUploads::Upload& upload, std::size_t spare_capacity);

}  // namespace ondrel::shell::bridge
