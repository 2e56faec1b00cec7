// The bridge's check that a call comes from the page its web view shows now.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/bridge/bridge_stamp.h"

namespace ondrel::shell::bridge {
namespace {

struct StampCase {
  std::string origin, href, view_uri;
  bool matches;
};

TEST(BridgeStampTest, AcceptsOnlyACallFromTheOriginTheViewShows) {
  const std::vector<StampCase> cases = {
      {"http://localhost:3000", "http://localhost:3000/dashboard",
       "http://localhost:3000/dashboard", true},
      // The page moved within its origin (history.pushState, a fragment).
      {"http://localhost:3000", "http://localhost:3000/doc/1#x", "http://localhost:3000/dashboard",
       true},
      {"https://app.example", "https://app.example/a", "https://app.example:443/b", true},
      {"ondrel://localhost", "ondrel://localhost/index.html", "ondrel://localhost/index.html",
       true},
      // A page being left sends while the view already shows the next address.
      {"http://127.0.0.1:3000", "http://127.0.0.1:3000/", "http://localhost:3000/dashboard", false},
      {"http://localhost:3000", "http://localhost:3000/", "http://127.0.0.1:3000/", false},
      // Opaque origins: sandboxed documents, data: and about: pages.
      {"null", "http://localhost:3000/dashboard", "http://localhost:3000/dashboard", false},
      {"null", "data:text/html,x", "data:text/html,x", false},
      {"null", "about:blank", "about:blank", false},
      // A stamp that contradicts itself, or no stamp at all.
      {"http://localhost:3000", "http://evil.example/", "http://localhost:3000/", false},
      {"", "", "http://localhost:3000/", false},
      {"http://localhost:3000", "http://localhost:3000/", "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.origin + " " + c.href + " in " + c.view_uri);
    EXPECT_EQ(stamp_matches_view(c.origin, c.href, c.view_uri), c.matches);
  }
}

}  // namespace
}  // namespace ondrel::shell::bridge
