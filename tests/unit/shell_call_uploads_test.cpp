// Page calls whose arguments arrive in parts: what is taken, what is refused,
// and what a page leaves behind.
#include "shell/bridge/call_uploads.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace ondrel::shell::bridge {
namespace {

constexpr char kShown[] = "http://localhost:3000/dashboard";
constexpr char kName[] = "save_local_file";

// An upload starts with kind "upload", whose payload names the argument kind ("json" or "bytes").
// It continues with "part" and closes with "end", and each of these carries the ticket begin
// returned. The name and href defaults match kShown, so only a row that changes them is refused
// for its stamp.
BridgeMessage message(std::string kind, std::string payload = "", std::string ticket = "",
                      std::string name = kName, std::string href = "http://localhost:3000/doc") {
  return {std::move(name), std::move(kind), std::move(payload), "http://localhost:3000",
          std::move(href), "key",           std::move(ticket)};
}

// A part whose bytes live in a buffer of its own; `alive` tells whether the
// uploads still hold it.
CallUploads::Part part(const std::string& text, std::weak_ptr<const void>* alive = nullptr) {
  // The text is copied into a buffer owned by a shared_ptr, which the Part keeps. If asked, alive
  // gets a weak reference, so its expiry shows that the uploads hold the part no longer.
  auto owner = std::make_shared<const std::string>(text);
  if (alive) *alive = owner;
  return {*owner, owner};
}

// A part of a long string's contents, which the page left out of its JSON text.
CallUploads::Part in_string(const std::string& text) {
  // Marks the part as string contents, which join_parts escapes into the JSON text; unmarked parts
  // are joined as they are.
  auto held = part(text);
  held.in_string = true;
  return held;
}

// Returns the ticket. On a refusal it records a non-fatal failure and returns "", which later add
// and finish calls refuse as "no ticket".
std::string begin(CallUploads& uploads, std::string kind = "json") {
  auto begun = uploads.begin(message("upload", std::move(kind)), kShown);
  if (auto* ticket = std::get_if<std::string>(&begun)) return *ticket;
  ADD_FAILURE() << std::get<Refusal>(begun).message;
  return "";
}

// A finished Upload maps to the sentinel "not refused", so comparing it with an expected Refusal
// fails visibly.
Refusal refusal_of(const std::variant<CallUploads::Upload, Refusal>& finished) {
  if (auto* refused = std::get_if<Refusal>(&finished)) return *refused;
  return {"not refused"};
}

// Worked through: "AP" + "9h" + "YQ==" join to "AP9hYQ==". upload.bytes is those 8 characters, and
// they decode to 00 ff 61 61. The last part travels with the "end" message itself.
TEST(CallUploadsTest, JoinsThePartsOfOneCallInOrder) {
  CallUploads uploads;
  const std::string ticket = begin(uploads, "bytes");
  EXPECT_EQ(uploads.add(message("part", "", ticket), kShown, part("AP")), std::nullopt);
  EXPECT_EQ(uploads.add(message("part", "", ticket), kShown, part("9h")), std::nullopt);
  auto finished = uploads.finish(message("end", "", ticket), kShown, part("YQ=="));
  ASSERT_TRUE(std::holds_alternative<CallUploads::Upload>(finished));
  const auto& upload = std::get<CallUploads::Upload>(finished);
  EXPECT_EQ(upload.name, kName);
  EXPECT_EQ(upload.kind, "bytes");
  EXPECT_EQ(upload.bytes, 8u);
  const std::string joined = join_parts(upload, kPayloadSpareCapacity);
  EXPECT_EQ(joined, "AP9hYQ==");
  // join_parts reserves the requested spare room beyond the joined text.
  EXPECT_GE(joined.capacity(), joined.size() + kPayloadSpareCapacity);
  EXPECT_EQ(decode_arguments(upload.kind, joined), Payload(RawBytes{0x00, 0xff, 0x61, 0x61}));
  EXPECT_EQ(uploads.open_count(), 0u);
  // A ticket is good for one call.
  EXPECT_EQ(refusal_of(uploads.finish(message("end", "", ticket), kShown, part("x"))),
            Refusal{kInvalidPageCall});
}

// A refused start never opens an upload. A start that does not match the shown page (no view
// address, or another origin) gets the ACL text naming the call. An unknown argument kind gets the
// generic text.
TEST(CallUploadsTest, RefusesAStartACallWouldNotGet) {
  struct Case {
    const char* what;
    BridgeMessage sent;
    std::string page_url;
    std::string refusal;
  };
  const std::vector<Case> cases = {
      {"another window (no key: no shown page)", message("upload", "json"), "",
       "Command save_local_file not allowed by ACL"},
      {"another origin", message("upload", "json", "", kName, "http://127.0.0.1:3000/"), kShown,
       "Command save_local_file not allowed by ACL"},
      {"unknown kind", message("upload", "text"), kShown, "invalid page call"},
  };
  for (const auto& c : cases) {
    CallUploads uploads;
    auto begun = uploads.begin(c.sent, c.page_url);
    ASSERT_TRUE(std::holds_alternative<Refusal>(begun)) << c.what;
    EXPECT_EQ(std::get<Refusal>(begun).message, c.refusal) << c.what;
    EXPECT_EQ(uploads.open_count(), 0u) << c.what;
  }
}

// Each row first opens a proper upload, then sends add and finish messages that must not reach it.
// Both are refused alike, and the refused messages leave the real upload open (count 1).
TEST(CallUploadsTest, APartMustComeFromTheShownPageUnderItsCallsTicket) {
  struct Case {
    const char* what;
    BridgeMessage sent;  // "{t}" stands for the open upload's ticket
    std::string page_url;
    Refusal refusal;
  };
  const std::vector<Case> cases = {
      {"another window",
       message("end", "", "{t}"),
       "",
       {"Command save_local_file not allowed by ACL"}},
      {"another origin",
       message("end", "", "{t}", kName, "http://127.0.0.1:3000/"),
       kShown,
       {"Command save_local_file not allowed by ACL"}},
      {"another call's name",
       message("end", "", "{t}", "set_window_title"),
       kShown,
       {kInvalidPageCall}},
      {"no ticket", message("end", "", ""), kShown, {kInvalidPageCall}},
      {"a ticket never given", message("end", "", "99"), kShown, {kInvalidPageCall}},
  };
  for (const auto& c : cases) {
    CallUploads uploads;
    const std::string ticket = begin(uploads);
    BridgeMessage sent = c.sent;
    // Swaps the placeholder for the ticket the upload really got.
    if (sent.ticket == "{t}") sent.ticket = ticket;
    EXPECT_EQ(uploads.add(sent, c.page_url, part("{}")), c.refusal) << c.what;
    EXPECT_EQ(refusal_of(uploads.finish(sent, c.page_url, part("{}"))), c.refusal) << c.what;
    // The page's own upload goes on.
    EXPECT_EQ(uploads.open_count(), 1u) << c.what;
  }
}

// The parts of a string are written into the JSON text as the page's own
// JSON.stringify writes a string's contents; the other parts as they are.
TEST(CallUploadsTest, JoinsAStringsPartsEscapedIntoTheJsonText) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"plain Base64+/=", "plain Base64+/="},
      {R"(a"b\c/d)", R"(a\"b\\c/d)"},
      {std::string("\0\x01\b\t\n\f\r\x1f", 8), R"(\u0000\u0001\b\t\n\f\r\u001f)"},
      // DEL, U+2028 and everything else not ASCII as they are.
      {"\x7f\u2028한 😀", "\x7f\u2028한 😀"},
  };
  for (const auto& [contents, escaped] : cases) {
    CallUploads uploads;
    const std::string ticket = begin(uploads);
    // The first part already holds JSON text with its own \" escape, and is not escaped again. The
    // two string parts are each escaped, so the expected text repeats the escaped contents twice.
    for (auto piece : {part(R"({"a":"\"","title":")"), in_string(contents), in_string(contents)})
      EXPECT_EQ(uploads.add(message("part", "", ticket), kShown, std::move(piece)), std::nullopt);
    // The closing quote and brace arrive as a plain part with the "end" message.
    auto finished = uploads.finish(message("end", "", ticket), kShown, part(R"("})"));
    ASSERT_TRUE(std::holds_alternative<CallUploads::Upload>(finished)) << contents;
    const std::string joined =
        join_parts(std::get<CallUploads::Upload>(finished), kPayloadSpareCapacity);
    EXPECT_EQ(joined, R"({"a":"\"","title":")" + escaped + escaped + R"("})");
    EXPECT_GE(joined.capacity(), joined.size() + kPayloadSpareCapacity);
  }
}

// Unlike a mismatched stamp or ticket, a string part in a bytes upload drops the whole upload, not
// just the part.
TEST(CallUploadsTest, AStringsPartInBytesDropsItsUpload) {
  CallUploads uploads;
  const std::string ticket = begin(uploads, "bytes");
  EXPECT_EQ(uploads.add(message("part", "", ticket), kShown, in_string("QUJD")),
            Refusal{kInvalidPageCall});
  EXPECT_EQ(uploads.open_count(), 0u);
}

TEST(CallUploadsTest, APartTooLargeDropsItsUpload) {
  CallUploads uploads;
  const std::string ticket = begin(uploads);
  // One byte over the per-part limit.
  const std::string large(CallUploads::kMaxPartBytes + 1, 'x');
  EXPECT_EQ(uploads.add(message("part", "", ticket), kShown, part(large)),
            Refusal{kInvalidPageCall});
  EXPECT_EQ(uploads.open_count(), 0u);
}

TEST(CallUploadsTest, AtMostSoManyCallsOfAPageAreOpen) {
  CallUploads uploads;
  // Opens kMaxOpen uploads from the same page; each is expected to succeed.
  for (std::size_t i = 0; i < CallUploads::kMaxOpen; ++i) begin(uploads);
  auto begun = uploads.begin(message("upload", "json"), kShown);
  ASSERT_TRUE(std::holds_alternative<Refusal>(begun));
  EXPECT_EQ(std::get<Refusal>(begun).message, kInvalidPageCall);
}

// A page that stops mid-way leaves nothing behind once it is gone, and its
// tickets mean nothing to the next page.
TEST(CallUploadsTest, APageLeftDropsItsUploadsAndTheirTickets) {
  CallUploads uploads;
  const std::string ticket = begin(uploads);
  std::weak_ptr<const void> alive;
  EXPECT_EQ(uploads.add(message("part", "", ticket), kShown, part("{\"a\":", &alive)),
            std::nullopt);
  EXPECT_FALSE(alive.expired());
  // forget_page gives the uploads a new page token, releases every held part (alive expires) and
  // closes all uploads. After that, the old ticket is refused, and the next begin hands out a
  // ticket different from the old one.
  const auto page = uploads.page();
  uploads.forget_page();
  EXPECT_NE(uploads.page(), page);
  EXPECT_TRUE(alive.expired());
  EXPECT_EQ(uploads.open_count(), 0u);
  EXPECT_EQ(uploads.add(message("part", "", ticket), kShown, part("1}")),
            Refusal{kInvalidPageCall});
  // The next page's first ticket is a new one.
  EXPECT_NE(begin(uploads), ticket);
}

}  // namespace
}  // namespace ondrel::shell::bridge
