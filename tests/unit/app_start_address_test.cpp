#include <glib.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include "app/start_address.h"
#include "config/app_url.h"
#include "tests/unit/param_names.h"

using ondrel::app::start_address;
using ondrel::config::app_url;

namespace {

// Sets ONDREL_APP_URL for one test and restores it afterwards.
class AppUrlEnv {
 public:
  // The old value is kept before the change, and nullptr means the variable is unset for the test.
  explicit AppUrlEnv(const char* value) {
    if (const char* old = getenv("ONDREL_APP_URL")) old_ = old;
    value ? setenv("ONDREL_APP_URL", value, 1) : unsetenv("ONDREL_APP_URL");
  }
  // Puts back the saved value, or unsets the variable when there was none.
  ~AppUrlEnv() { old_ ? setenv("ONDREL_APP_URL", old_->c_str(), 1) : unsetenv("ONDREL_APP_URL"); }

 private:
  std::optional<std::string> old_;
};

// One row: the variable's value, the base app_url must report, and the expected start address.
struct Case {
  const char* env;  // nullptr: unset
  const char* base;
  const char* address;  // nullptr: start-up stops
};

class StartAddressTest : public ::testing::TestWithParam<Case> {};

TEST_P(StartAddressTest, FromEnvironment) {
  const Case& c = GetParam();
  AppUrlEnv env(c.env);
  // The base is checked first, so a wrong default is told apart from a wrong address.
  EXPECT_EQ(app_url(), c.base);
  auto address = start_address(app_url());
  if (c.address) {
    ASSERT_TRUE(address.ok()) << address.message();
    EXPECT_EQ(address.value(), c.address);
  } else {
    EXPECT_FALSE(address.ok());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StartAddressTest,
    ::testing::Values(Case{nullptr, "http://localhost:3000", "http://localhost:3000/dashboard"},
                      Case{"https://docs.example.com/", "https://docs.example.com/",
                           "https://docs.example.com/dashboard"},
                      Case{"https://docs.example.com///", "https://docs.example.com///",
                           "https://docs.example.com/dashboard"},
                      Case{"https://example.com/suite/", "https://example.com/suite/",
                           "https://example.com/suite/dashboard"},
                      Case{"https://example.com/?q=1", "https://example.com/?q=1",
                           "https://example.com/?q=1/dashboard"},
                      Case{" https://example.com", " https://example.com", nullptr},
                      Case{"", "", nullptr}, Case{"/app", "/app", nullptr},
                      Case{"localhost:3000", "localhost:3000", "localhost:3000/dashboard"},
                      Case{"\xFF\xFE", "http://localhost:3000", "http://localhost:3000/dashboard"}),
    [](const auto& info) {
      // The unset case is named "unset", since a null pointer has no text.
      return ondrel::testing_support::param_name(info.index,
                                                 info.param.env ? info.param.env : "unset");
    });

TEST(StartAddress, EmptyBaseNamesTheParseError) {
  auto address = start_address("");
  ASSERT_FALSE(address.ok());
  // An empty base fails at the parser itself, and its message is passed on unchanged.
  EXPECT_EQ(address.message(), "relative URL without a base");
}

TEST(StartAddress, HttpWithoutHostIsRefused) { EXPECT_FALSE(start_address("http://").ok()); }

// For http and https, the host is judged after its percent escapes are decoded: "%20" becomes a
// space and is refused. For another scheme, the escapes are judged as written: "a b" is refused,
// while "host%25" below starts.
TEST(StartAddress, AHostWithACharacterNoHostMayHoldIsRefused) {
  const std::pair<const char*, const char*> cases[] = {
      {"http://exa mple.com", "invalid domain character"},
      {"http://a<b", "invalid domain character"},
      {"http://a^b", "invalid domain character"},
      {"http://a|b", "invalid domain character"},
      {"https://a>b:8443/suite", "invalid domain character"},
      {"http://a\\b", "invalid domain character"},
      {"http://a\tb", "invalid domain character"},
      {"http://a\x7F"
       "b",
       "invalid domain character"},
      // A domain is judged with its escapes decoded.
      {"http://exa%20mple.com", "invalid domain character"},
      {"http://a%2Fb", "invalid domain character"},
      {"http://a%25b", "invalid domain character"},
      // Any scheme's host, escapes left as written.
      {"x-suite://a b/", "invalid domain character"},
      {"http://", "empty host"},
  };
  // Each case is asserted, so the first wrong case stops the loop and names its base.
  for (const auto& [base, error] : cases) {
    auto address = start_address(base);
    ASSERT_FALSE(address.ok()) << base;
    EXPECT_EQ(address.message(), error) << base;
  }
}

TEST(StartAddress, EveryKindOfSoundAddressStillStarts) {
  const std::pair<const char*, const char*> cases[] = {
      {"http://[::1]:3000", "http://[::1]:3000/dashboard"},
      {"http://[2001:db8::7]/", "http://[2001:db8::7]/dashboard"},
      {"http://127.0.0.1:3000", "http://127.0.0.1:3000/dashboard"},
      {"http://localhost", "http://localhost/dashboard"},
      {"HTTPS://Docs.Example.COM:8443/a/b//", "HTTPS://Docs.Example.COM:8443/a/b/dashboard"},
      {"https://user:pw@example.com", "https://user:pw@example.com/dashboard"},
      {"http://a%41b.example", "http://a%41b.example/dashboard"},
      {"https://\u6587\u66f8.example", "https://\u6587\u66f8.example/dashboard"},
      {"https://xn--bcher-kva.example", "https://xn--bcher-kva.example/dashboard"},
      {"http://a-b_c.example/path with space", "http://a-b_c.example/path with space/dashboard"},
      {"https://example.com/#top", "https://example.com/#top/dashboard"},
      {"https://example.com?x=a|b", "https://example.com?x=a|b/dashboard"},
      {"x-suite://host%25", "x-suite://host%25/dashboard"},
  };
  for (const auto& [base, address] : cases) {
    auto started = start_address(base);
    ASSERT_TRUE(started.ok()) << base << ": " << started.message();
    EXPECT_EQ(started.value(), address);
  }
}

// Checking a URL keeps nothing of it for the life of the process (GLib's
// scheme peek interns every scheme it sees; found by fuzz/fuzz_start_address).
TEST(StartAddress, CheckingKeepsNoSchemeInMemory) {
  // The scheme must be one no earlier call could have interned. g_quark_try_string returns 0 for a
  // string that was never made a quark.
  EXPECT_TRUE(start_address("x-unseen-scheme-5e1c://host").ok());
  EXPECT_EQ(g_quark_try_string("x-unseen-scheme-5e1c"), 0u);
}

}  // namespace
