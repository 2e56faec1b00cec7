#include "core/file_url.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace ondrel::core {
namespace {

TEST(FileUrl, ConvertsLocalUrlsAndRefusesTheRest) {
  const std::pair<std::string_view, std::optional<std::string_view>> cases[] = {
      {"file:///tmp/a%20b.txt", "/tmp/a b.txt"},
      {"file://localhost/x", "/x"},
      {"file://LocalHost/x", "/x"},
      {"file:/tmp/x", "/tmp/x"},
      {"file:///", "/"},
      // Escapes become raw bytes, valid UTF-8 or not.
      {"file:///tmp/%e2%82%ac.txt", "/tmp/\u20ac.txt"},
      {"file:///tmp/%FF.txt", "/tmp/\xFF.txt"},
      {"file:///tmp/%25", "/tmp/%"},
      // Characters a sloppy sender left unescaped are kept.
      {"file:///tmp/a b/\u00e9", "/tmp/a b/\u00e9"},
      // Dot segments are resolved as URL parsing does; query and fragment
      // are not part of the path.
      {"file:///a/b/../c/./d", "/a/c/d"},
      {"file:///tmp/a.txt?x=1#top", "/tmp/a.txt"},
      // The scheme is not examined.
      {"sftp:/tmp/x", "/tmp/x"},
      {"x-doc:///tmp/y", "/tmp/y"},
      // Another host, by name or address.
      {"file://server/share/x", std::nullopt},
      {"file://127.0.0.1/x", std::nullopt},
      {"file://[::1]/x", std::nullopt},
      {"file://localhost.example/x", std::nullopt},
      // Parts a local file URL does not have.
      {"file://user@localhost/x", std::nullopt},
      {"file://localhost:80/x", std::nullopt},
      // No hierarchical path, or no URL at all.
      {"mailto:someone@example.org", std::nullopt},
      {"file:", std::nullopt},
      {"/tmp/x", std::nullopt},
      {"", std::nullopt},
      {"file:///tmp/%zz", std::nullopt},
      // An escaped "/" would change the path's structure; NUL ends C paths.
      {"file:///a%2Fb", std::nullopt},
      {"file:///a%2fb", std::nullopt},
      {"file:///a%00b", std::nullopt},
      {std::string_view("file:///a\0/etc/passwd", 21), std::nullopt},
  };
  for (const auto& [url, path] : cases) {
    const auto converted = file_url_to_path(url);
    if (path) {
      ASSERT_TRUE(converted.has_value()) << url;
      EXPECT_EQ(*converted, *path) << url;
    } else {
      EXPECT_FALSE(converted.has_value()) << url << " -> " << converted.value_or("");
    }
  }
}

}  // namespace
}  // namespace ondrel::core
