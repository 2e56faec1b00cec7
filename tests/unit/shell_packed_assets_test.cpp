// The app's packed local pages: unpacked whole, refused when damaged, served
// with their MIME types.
#include <gtest/gtest.h>

#include <string>

#include "config/packed_assets.h"
#include "shell/common/packed_assets.h"

namespace ondrel::shell::common {
namespace {

// Uses the table packed into the build, so the test fails if either page is absent or does not
// unpack to a complete HTML document.
TEST(PackedAssets, UnpacksThePagesOfTheBuild) {
  const PackedAssets assets = config::packed_assets();
  for (const char* path : {"/index.html", "/notice.html"}) {
    auto page = unpack_asset(assets, path);
    ASSERT_TRUE(page.has_value()) << path;
    EXPECT_EQ(page->rfind("<!DOCTYPE html>", 0), 0u) << path;
    EXPECT_NE(page->find("</html>"), std::string::npos) << path;
  }
  // A path not in the table gives nullopt rather than an empty page.
  EXPECT_EQ(unpack_asset(assets, "/missing.html"), std::nullopt);
}

// Works on a copy of the table: a truncated entry, an empty one and four 0xff bytes must each give
// nullopt rather than partial text.
TEST(PackedAssets, ADamagedAssetGivesNothing) {
  PackedAssets assets = config::packed_assets();
  auto& notice = assets.at("/notice.html");
  notice.resize(notice.size() / 2);  // cut short
  assets["/empty.html"] = {};
  assets["/junk.html"] = {0xff, 0xff, 0xff, 0xff};
  for (const char* path : {"/notice.html", "/empty.html", "/junk.html"})
    EXPECT_EQ(unpack_asset(assets, path), std::nullopt) << path;
}

// An empty path and "/" both map to the index page; MIME types go by exact extension, so ".htm"
// and a bare "/html" fall back to application/octet-stream.
TEST(PackedAssets, RequestPathsAndMimeTypes) {
  EXPECT_EQ(asset_path(""), "/index.html");
  EXPECT_EQ(asset_path("/"), "/index.html");
  EXPECT_EQ(asset_path("/notice.html"), "/notice.html");
  const std::pair<std::string, std::string> rows[] = {
      {"/index.html", "text/html"},
      {"/a.js", "text/javascript"},
      {"/a.css", "text/css"},
      {"/icon.png", "image/png"},
      {"/a.htm", "application/octet-stream"},
      {"/html", "application/octet-stream"},
  };
  for (const auto& [path, type] : rows) EXPECT_EQ(asset_mime_type(path), type) << path;
}

}  // namespace
}  // namespace ondrel::shell::common
