#include "core/temp_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "temp_dir.h"

namespace ondrel::core {
namespace {

std::vector<std::string> entries(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir))
    names.push_back(e.path().filename());
  return names;
}

TEST(TempFile, NamedFileIsHiddenBesideTheTargetAndNeverReused) {
  testing::TempDir dir;
  const std::string target = dir / "doc.txt";
  auto first = create_named_temp_beside(target, 0600);
  auto second = create_named_temp_beside(target, 0600);
  ASSERT_TRUE(first.ok()) << first.error().text();
  ASSERT_TRUE(second.ok());
  EXPECT_NE(first.value().path, second.value().path);
  EXPECT_TRUE(first.value().path.starts_with(dir / ".doc.txt.")) << first.value().path;
  struct stat info {};
  ASSERT_EQ(::stat(first.value().path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST(TempFile, UnnamedFileAppearsOnlyWhenNamed) {
  testing::TempDir dir;
  const std::string target = dir / "doc.txt";
  auto temp = create_temp_beside(target, 0600);
  ASSERT_TRUE(temp.ok()) << temp.error().text();
  const bool unnamed = temp.value().path.empty();  // false where the system has no unnamed files
  if (unnamed) {
    EXPECT_TRUE(entries(dir.path()).empty());
  }
  ASSERT_EQ(::write(temp.value().fd.get(), "abc", 3), 3);
  ASSERT_TRUE(name_temp(temp.value(), target).ok());
  const std::string named = temp.value().path;
  EXPECT_TRUE(named.starts_with(dir / ".doc.txt.")) << named;
  EXPECT_EQ(entries(dir.path()).size(), 1u);
  ASSERT_TRUE(name_temp(temp.value(), target).ok());  // named already: unchanged
  EXPECT_EQ(temp.value().path, named);
  EXPECT_EQ(std::filesystem::file_size(named), 3u);
}

TEST(TempFile, FailureKeepsTheSystemsCodeAndText) {
  testing::TempDir dir;
  for (auto create : {create_named_temp_beside, create_temp_beside}) {
    auto temp = create(dir / "missing/doc.txt", 0600);
    ASSERT_FALSE(temp.ok());
    EXPECT_EQ(temp.error().code(), ENOENT);
    EXPECT_EQ(temp.error().text(), "No such file or directory (os error 2)");
  }
}

}  // namespace
}  // namespace ondrel::core
