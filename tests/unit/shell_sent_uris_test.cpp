// The URIs of hand-offs as their senders wrote them, paired with the files
// GIO made of them.
#include "shell/common/sent_uris.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ondrel::shell::common {
namespace {

using Uris = std::vector<std::string>;

TEST(SentUris, AnswersEachCallAsSentInTheOrderTheyArrived) {
  SentUris sent;
  sent.record({"file://server/share/x.txt", "file:///y.txt"},
              {"file:///share/x.txt", "file:///y.txt"});
  sent.record({"file:///a.txt?q#f"}, {"file:///a.txt%3Fq"});
  EXPECT_EQ(sent.as_sent({"file:///share/x.txt", "file:///y.txt"}),
            (Uris{"file://server/share/x.txt", "file:///y.txt"}));
  EXPECT_EQ(sent.as_sent({"file:///a.txt%3Fq"}), Uris{"file:///a.txt?q#f"});
  // Each call is answered once; after that GIO's URIs are all there is.
  EXPECT_EQ(sent.as_sent({"file:///a.txt%3Fq"}), Uris{"file:///a.txt%3Fq"});
}

TEST(SentUris, TheSameFilesTwiceAreTwoHandOffs) {
  SentUris sent;
  sent.record({"file://one/x"}, {"file:///x"});
  sent.record({"file://localhost/x"}, {"file:///x"});
  EXPECT_EQ(sent.as_sent({"file:///x"}), Uris{"file://one/x"});
  EXPECT_EQ(sent.as_sent({"file:///x"}), Uris{"file://localhost/x"});
}

TEST(SentUris, ACallThatNeverArrivedIsDroppedOnceALaterOneMatches) {
  SentUris sent;
  sent.record({"file://lost/a"}, {"file:///a"});  // refused before reaching the handler
  sent.record({"file://server/b"}, {"file:///b"});
  sent.record({"file:///c"}, {"file:///c"});
  EXPECT_EQ(sent.as_sent({"file:///b"}), Uris{"file://server/b"});
  EXPECT_EQ(sent.as_sent({"file:///a"}), Uris{"file:///a"});
  EXPECT_EQ(sent.as_sent({"file:///c"}), Uris{"file:///c"});
}

TEST(SentUris, FilesNoCallWasSeenForPassAsGioGaveThem) {
  SentUris sent;
  sent.record({"file://server/later"}, {"file:///later"});
  EXPECT_EQ(sent.as_sent({"file:///other"}), Uris{"file:///other"});
  // The unmatched look-up left the waiting call alone.
  EXPECT_EQ(sent.as_sent({"file:///later"}), Uris{"file://server/later"});
}

TEST(SentUris, KeepsABoundedNumberOfCallsWaiting) {
  SentUris sent;
  sent.record({"file://first/x"}, {"file:///first"});
  for (std::size_t i = 0; i < SentUris::kMaxWaiting; ++i) sent.record({"u"}, {"s"});
  EXPECT_EQ(sent.as_sent({"file:///first"}), Uris{"file:///first"});
}

}  // namespace
}  // namespace ondrel::shell::common
