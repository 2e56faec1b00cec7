#include "core/origin.h"

#include <gtest/gtest.h>

namespace ondrel::core {
namespace {

TEST(Origin, ParsesSchemeHostAndPortLowerCasedWithDefaults) {
  const std::pair<std::string_view, std::optional<Origin>> cases[] = {
      {"HTTP://LocalHost:3000/x?y#z", Origin{"http", "localhost", 3000}},
      {"http://example.org", Origin{"http", "example.org", 80}},
      {"https://app.example/path", Origin{"https", "app.example", 443}},
      {"wss://app.example", Origin{"wss", "app.example", 443}},
      {"ondrel://localhost/index.html", Origin{"ondrel", "localhost", -1}},
      {"http://user:pw@host.example:8080/", Origin{"http", "host.example", 8080}},
      {"http://[::1]:3000/", Origin{"http", "::1", 3000}},
      {"file:///tmp/x", std::nullopt},
      {"about:blank", std::nullopt},
      {"/relative/path", std::nullopt},
      {"http://localhost:99999/", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& [url, origin] : cases) EXPECT_EQ(parse_origin(url), origin) << url;
}

TEST(Origin, ComparesParsedOriginsNotPrefixes) {
  const std::string_view dev = "http://localhost:3000";
  const std::pair<std::string_view, bool> cases[] = {
      {"http://localhost:3000/x?y#z", true},
      {"http://localhost:3000", true},
      {"HTTP://LOCALHOST:3000/", true},
      {"http://other@localhost:3000/", true},
      {"http://localhost:3000.evil.example", false},
      {"http://localhost:3000.evil.example/", false},
      {"http://localhost:3000@evil.example/", false},
      {"https://localhost:3000", false},
      {"http://localhost:3001", false},
      {"http://localhost", false},
      {"http://127.0.0.1:3000", false},
      {"http://localhost.:3000", false},
      {"ws://localhost:3000", false},
      {"not a url", false},
      {std::string_view("http://localhost:3000\0.evil", 27), false},
  };
  for (const auto& [url, same] : cases) EXPECT_EQ(same_origin(url, dev), same) << url;
  EXPECT_TRUE(same_origin("https://app.example:443/a", "https://app.example"));
  EXPECT_TRUE(same_origin("http://app.example:80/a", "http://app.example"));
  EXPECT_FALSE(same_origin("file:///a", "file:///a"));
}

}  // namespace
}  // namespace ondrel::core
