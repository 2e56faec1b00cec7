#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace ondrel::shell::bridge {

// Large answers held for the page to take one slice at a time.
//
// A web view's message channel copies a string several times on its way to
// the page (script value, serialised form, IPC buffer, shared memory, and
// again in the web process), each time into freshly touched memory. Sent in
// slices of a fixed size, those copies reuse the same few buffers, and the
// answer is held once, here, until its last slice is taken.
//
// Texts are held per page: `forget_page` drops them all, and an answer that
// was produced for an earlier page is not held at all.
class AnswerSlices {
 public:
  static constexpr std::size_t kDefaultSliceBytes = std::size_t{1} << 20;

  // Where the one long string of a large JSON answer lies, in UTF-16 code
  // units (JS string offsets): the page takes that string out of the joined
  // text without copying it, and parses only the rest.
  struct LongString {
    std::size_t units_before, units_after;
  };

  struct Ticket {
    std::uint64_t id;
    std::size_t slices;
    std::optional<LongString> long_string;
  };

  // The most the rest of an answer may hold for its long string to be cut out.
  static constexpr std::size_t kMaxRestBytes = 64 * 1024;

  explicit AnswerSlices(std::size_t slice_bytes = kDefaultSliceBytes);

  // Whether an answer of `size` bytes goes in slices.
  bool worth_slicing(std::size_t size) const { return size > slice_bytes_; }

  // The page now shown; answers are held for the page they were asked on.
  std::uint64_t page() const { return page_; }

  // Holds UTF-8 `text` for the page `asked_on`; nothing when that page is gone.
  std::optional<Ticket> hold(std::string text, std::uint64_t asked_on);

  // One slice of a held text. The last slice of a text owns the text, which
  // is gone from here by then and dies with the slice.
  struct Slice {
    std::string_view text;
    std::unique_ptr<std::string> finished;
  };

  // The next slice of the text held under `ticket`; a slice that is not the
  // last stays valid until this object changes. Slices end on character
  // boundaries. Nothing when no text is held under `ticket`.
  std::optional<Slice> take_next(std::uint64_t ticket);

  // The page was left: drops every held text.
  void forget_page();

  std::size_t held_count() const { return held_.size(); }

 private:
  struct Held {
    std::unique_ptr<std::string> text;  // stays where it is while sliced
    std::vector<std::size_t> ends;      // where each slice ends
    std::size_t next = 0;
  };

  std::vector<std::size_t> slice_ends(std::string_view text) const;
  static std::optional<LongString> long_string_of(std::string_view json);

  std::size_t slice_bytes_;
  std::uint64_t page_ = 0;
  std::uint64_t last_ticket_ = 0;
  std::unordered_map<std::uint64_t, Held> held_;
};

}  // namespace ondrel::shell::bridge
