#include "shell/facilities/permission_check.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/unit/temp_dir.h"

namespace ondrel::shell::facilities {
namespace {

using testing::TempDir;

PermissionSet grant() {
  PermissionSet set;
  set.windows = {"main"};
  set.contexts = {"ondrel://localhost", "https://app.example", "http://localhost:3000"};
  set.operations = {"window:is_maximized", "fs:read_file"};
  set.opener_allow = {"mailto:*", "tel:*", "http://*", "https://*"};
  return set;
}

TEST(PermissionCheck, AdmitsTheThreeOriginsWithAnyPathQueryAndFragment) {
  const auto set = grant();
  const std::pair<std::string_view, bool> cases[] = {
      {"ondrel://localhost/index.html", true},
      {"ondrel://localhost", true},
      {"https://app.example/dashboard?doc=1#top", true},
      {"https://APP.example:443/x", true},
      {"http://localhost:3000/", true},
      {"http://localhost:3000/e2e/page?x=1#y", true},
      {"http://localhost:3000.evil.example/", false},
      {"http://localhost:3000@evil.example/", false},
      {"https://localhost:3000/", false},
      {"http://localhost:3001/", false},
      {"http://localhost/", false},
      {"http://127.0.0.1:3000/", false},
      {"http://app.example/", false},
      {"https://app.example.evil/", false},
      {"ondrel://other/index.html", false},
      {"about:blank", false},
      {"", false},
  };
  for (const auto& [url, allowed] : cases)
    EXPECT_EQ(check_operation(set, "window:is_maximized", {"main", url}).ok(), allowed) << url;
}

TEST(PermissionCheck, RefusesOtherLabelsAndOperationsWithItsOwnMessage) {
  const auto set = grant();
  const std::string_view url = "http://localhost:3000/x";
  EXPECT_TRUE(check_operation(set, "window:is_maximized", {"main", url}).ok());
  for (std::string_view label : {"Main", "main2", "", "other"})
    EXPECT_FALSE(check_operation(set, "window:is_maximized", {label, url}).ok()) << label;
  auto refused = check_operation(set, "window:set_title", {"main", url});
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.message(),
            "window:set_title not allowed on window \"main\", URL: http://localhost:3000/x");
  EXPECT_FALSE(check_operation(set, "window:is_maximized:", {"main", url}).ok());
  EXPECT_FALSE(check_operation(set, "", {"main", url}).ok());
}

class PathScope : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(tmp.path().empty());
    root = normalize_path(tmp.path()).value();  // /tmp may itself be a link
    for (const char* dir : {"data", "data/sub", "data-other", "outside"})
      ASSERT_EQ(::mkdir((root + "/" + dir).c_str(), 0700), 0) << dir;
    testing::write_file(root + "/data/file.txt", "in");
    testing::write_file(root + "/data-other/file.txt", "lookalike");
    testing::write_file(root + "/outside/secret.txt", "out");
    ASSERT_EQ(::symlink((root + "/outside").c_str(), (root + "/data/link-out").c_str()), 0);
    ASSERT_EQ(::symlink((root + "/data/sub").c_str(), (root + "/link-in").c_str()), 0);
    set.fs_allow = {root + "/data", root + "/data/**"};
  }

  TempDir tmp;
  std::string root;
  PermissionSet set;
};

TEST_F(PathScope, AdmitsTheDirectoryAndWhatIsBelowIt) {
  const std::pair<std::string, std::string> cases[] = {
      {"/data", "/data"},
      {"/data/", "/data"},
      {"/data/file.txt", "/data/file.txt"},
      {"/data/./sub//new/deeper", "/data/sub/new/deeper"},
      {"/data/sub/../file.txt", "/data/file.txt"},
      {"/data/missing.txt", "/data/missing.txt"},
      {"/link-in/x", "/data/sub/x"},  // a link from outside into the directory
  };
  for (const auto& [path, canonical] : cases) {
    auto allowed = allowed_path(set, "fs:read_file", root + path);
    ASSERT_TRUE(allowed.ok()) << path << ": " << allowed.message();
    EXPECT_EQ(allowed.value(), root + canonical) << path;
  }
}

TEST_F(PathScope, RefusesEscapesLinksOutAndLookalikePrefixes) {
  for (const std::string path :
       {"/data/../outside/secret.txt", "/data/sub/../../outside/secret.txt",
        "/data/missing/../../outside/secret.txt", "/data/missing/..", "/data/link-out/secret.txt",
        "/data/link-out", "/data-other/file.txt", "/data-other", "/dat", "", "/outside"}) {
    auto refused = allowed_path(set, "fs:read_file", root + path);
    EXPECT_FALSE(refused.ok()) << path;
  }
  for (std::string_view path : {"relative/data", "data", "", "/"})
    EXPECT_FALSE(allowed_path(set, "fs:read_file", path).ok()) << path;
  auto refused = allowed_path(set, "fs:read_file", root + "/outside/secret.txt");
  EXPECT_EQ(refused.message(), "fs:read_file not allowed on path \"" + root +
                                   "/outside/secret.txt\": outside the application's directories");
}

TEST_F(PathScope, DenyListWinsOverAllowList) {
  set.fs_deny = {root + "/data/sub/**"};
  EXPECT_TRUE(allowed_path(set, "fs:read_file", root + "/data/file.txt").ok());
  EXPECT_FALSE(allowed_path(set, "fs:read_file", root + "/data/sub/x").ok());
}

TEST_F(PathScope, ScopeDirectoriesThatAreLinksAreResolvedToo) {
  ASSERT_EQ(::symlink((root + "/data").c_str(), (root + "/data-link").c_str()), 0);
  set.fs_allow = {root + "/data-link", root + "/data-link/**"};
  EXPECT_TRUE(allowed_path(set, "fs:read_file", root + "/data/file.txt").ok());
  EXPECT_FALSE(allowed_path(set, "fs:read_file", root + "/outside/secret.txt").ok());
}

TEST(PathNormalization, KeepsTheRootAndRefusesDotDotInTheMissingPart) {
  EXPECT_EQ(normalize_path("/").value(), "/");
  EXPECT_EQ(normalize_path("//").value(), "/");
  EXPECT_EQ(normalize_path("/no-such-dir-ondrel/x").value(), "/no-such-dir-ondrel/x");
  EXPECT_FALSE(normalize_path("/no-such-dir-ondrel/../etc").ok());
  EXPECT_FALSE(normalize_path(std::string_view("/tmp/a\0b", 8)).ok());
}

TEST(OpenerScope, AdmitsTheFourKindsOfAddressOnly) {
  const auto set = grant();
  const std::pair<std::string_view, bool> cases[] = {
      {"mailto:someone@example.org", true},
      {"tel:+82-2-000-0000", true},
      {"http://example.org/a?b#c", true},
      {"https://example.org", true},
      {"ftp://example.org/file", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"HTTP://example.org", false},
      {"https:/example.org", false},
      {" https://example.org", false},
      {"", false},
  };
  for (const auto& [url, allowed] : cases)
    EXPECT_EQ(check_url(set, "opener:open_url", url).ok(), allowed) << url;
  EXPECT_EQ(check_url(set, "opener:open_url", "ftp://x").message(),
            "opener:open_url not allowed on URL \"ftp://x\"");
}

TEST(Wildcard, MatchesAnyRunOfCharacters) {
  const std::tuple<std::string_view, std::string_view, bool> cases[] = {
      {"a*", "a", true},
      {"a*", "abc", true},
      {"*c", "abc", true},
      {"a*c", "abbbc", true},
      {"a*c", "abcd", false},
      {"*", "", true},
      {"", "", true},
      {"", "a", false},
      {"a*b*c", "aXbYbZc", true},
      {"a*b*c", "aXcYb", false},
  };
  for (const auto& [pattern, text, match] : cases)
    EXPECT_EQ(wildcard_match(pattern, text), match) << pattern << " ~ " << text;
}

}  // namespace
}  // namespace ondrel::shell::facilities
