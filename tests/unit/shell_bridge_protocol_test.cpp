// What the bridge makes of a forwarder's message, before any web view is involved.
#include "shell/bridge/protocol.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/unit/recording_reply.h"

namespace ondrel::shell::bridge {
namespace {

using testing::Answer;

constexpr char kShown[] = "http://localhost:3000/dashboard";

BridgeMessage message(std::string kind, std::string payload,
                      std::string href = "http://localhost:3000/doc#1") {
  return {"fs:read_file", std::move(kind), std::move(payload), "http://localhost:3000",
          std::move(href)};
}

// Hands `sent` to the bridge as from window "main" showing `page_url`; the
// calls the receiver got and the answers the page got.
struct Received {
  std::vector<CommandCall> calls;
  std::vector<Answer> answers;
};
// The sink is shared, so the test can read its answers after the Reply has been moved into
// receive_call. Calls are collected only if the bridge hands the message on; refusals show up as
// answers instead.
Received receive(std::optional<BridgeMessage> sent, std::string page_url = kShown) {
  auto sink = std::make_shared<testing::RecordingSink>();
  Received received;
  receive_call(std::move(sent), std::move(page_url), "main", Reply(sink),
               [&](CommandCall call) { received.calls.push_back(std::move(call)); });
  // This takes a snapshot when receive_call returns. A Reply still held by a handed-on call has
  // not answered yet, so answers stay empty for those.
  received.answers = sink->answers();
  return received;
}

TEST(BridgeProtocolTest, RefusesWhatIsNotACallOfTheShownPage) {
  struct Case {
    const char* what;
    std::optional<BridgeMessage> sent;
    std::string page_url;
    std::string refusal;
  };
  // Malformed messages (no message, unknown kind, undecodable Base64) get the generic text.
  // Messages that do not match the shown page get the ACL text naming the command. That covers
  // another host, no view address, and another port.
  const std::vector<Case> cases = {
      {"unreadable", std::nullopt, kShown, "invalid page call"},
      {"unknown kind", message("text", "{}"), kShown, "invalid page call"},
      {"bad Base64", message("bytes", "@@@="), kShown, "invalid page call"},
      {"other origin", message("json", "{}", "http://127.0.0.1:3000/"), kShown,
       "Command fs:read_file not allowed by ACL"},
      {"view gone", message("json", "{}"), "", "Command fs:read_file not allowed by ACL"},
      {"page being left", message("json", "{}"), "http://localhost:3001/",
       "Command fs:read_file not allowed by ACL"},
  };
  for (const auto& c : cases) {
    const auto received = receive(c.sent, c.page_url);
    EXPECT_TRUE(received.calls.empty()) << c.what;
    // A refusal is exactly one failed answer, and the receiver is never called.
    EXPECT_EQ(received.answers, (std::vector<Answer>{{false, c.refusal}})) << c.what;
  }
}

TEST(BridgeProtocolTest, HandsOnACallWithTheViewsAddressAndDecodedArguments) {
  struct Case {
    BridgeMessage sent;
    Payload args;
  };
  // The four Base64 characters "AP9h" decode to three bytes. An empty bytes payload decodes to an
  // empty RawBytes, not a refusal. JSON text is passed through unparsed.
  const std::vector<Case> cases = {
      {message("json", R"({"path":"/tmp/a"})"), JsonText(R"({"path":"/tmp/a"})")},
      {message("bytes", "AP9h"), RawBytes{0x00, 0xff, 0x61}},
      {message("bytes", ""), RawBytes{}},
  };
  for (const auto& c : cases) {
    auto received = receive(c.sent);
    ASSERT_EQ(received.calls.size(), 1u) << c.sent.payload;
    EXPECT_TRUE(received.answers.empty());
    // The receiver gets the window label passed to receive and the page_url argument, not the
    // message's href ending in /doc#1.
    auto& call = received.calls.front();
    EXPECT_EQ(call.name, "fs:read_file");
    EXPECT_EQ(call.args, c.args);
    EXPECT_EQ(call.window_label, "main");
    EXPECT_EQ(call.page_url, kShown);  // the view's address, not the stamped href
    // The receiver now holds the duty to answer.
    EXPECT_FALSE(call.reply.answered());
  }
}

TEST(BridgeProtocolTest, ReadsASliceTicketOnlyFromTheShownPage) {
  struct Case {
    std::string payload, href, page_url;
    std::optional<std::uint64_t> ticket;
  };
  // A ticket is a plain decimal that fits 64 bits: UINT64_MAX reads, and one more reads nothing.
  // Trailing letters, a sign or an empty payload read nothing. A stamp from another origin, or an
  // empty view address, reads nothing even for a good number.
  const std::vector<Case> cases = {
      {"7", "http://localhost:3000/doc", kShown, 7},
      {"18446744073709551615", "http://localhost:3000/", kShown, UINT64_MAX},
      {"18446744073709551616", "http://localhost:3000/", kShown, std::nullopt},
      {"7x", "http://localhost:3000/doc", kShown, std::nullopt},
      {"-7", "http://localhost:3000/doc", kShown, std::nullopt},
      {"", "http://localhost:3000/doc", kShown, std::nullopt},
      {"7", "http://127.0.0.1:3000/", kShown, std::nullopt},
      {"7", "http://localhost:3000/doc", "", std::nullopt},
  };
  for (const auto& c : cases) {
    auto sent = message("slice", c.payload, c.href);
    // Whether a message is a slice request depends on its kind alone, so every row is one, even
    // those whose ticket cannot be read.
    EXPECT_TRUE(is_slice_request(sent));
    EXPECT_EQ(slice_ticket(sent, c.page_url), c.ticket) << c.payload << " " << c.href;
  }
}

}  // namespace
}  // namespace ondrel::shell::bridge
