// Whole-file writes and copies on open file descriptors.
#include "core/file_io.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/unique_fd.h"
#include "tests/unit/temp_dir.h"

namespace ondrel::core {
namespace {

using testing::read_file;
using testing::TempDir;
using testing::write_file;

std::string pattern(std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7 + i / 4096) & 0xFF);
  return bytes;
}

TEST(FileIo, CopiesTheWholeFileWhateverItsPosition) {
  TempDir dir;
  // Past several of the copy's steps, ending inside one.
  for (std::size_t size : {std::size_t{0}, std::size_t{5}, std::size_t{3 << 20} + 123}) {
    SCOPED_TRACE(size);
    const std::string content = pattern(size);
    write_file(dir / "from", content);
    UniqueFd from(::open((dir / "from").c_str(), O_RDONLY | O_CLOEXEC));
    UniqueFd to(::open((dir / "to").c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
    ASSERT_TRUE(from.valid() && to.valid());
    ASSERT_EQ(::lseek(from.get(), static_cast<off_t>(size / 2), SEEK_SET),
              static_cast<off_t>(size / 2));
    ASSERT_TRUE(copy_contents(from.get(), to.get()).ok());
    EXPECT_EQ(read_file(dir / "to"), content);
  }
}

TEST(FileIo, RewriteReplacesTheWholeContent) {
  TempDir dir;
  write_file(dir / "doc", "a much longer old content");
  UniqueFd fd(::open((dir / "doc").c_str(), O_RDWR | O_CLOEXEC));
  ASSERT_TRUE(fd.valid());
  ASSERT_EQ(::lseek(fd.get(), 0, SEEK_END), 25);
  const std::vector<std::uint8_t> bytes{'n', 'e', 'w'};
  ASSERT_TRUE(rewrite(fd.get(), bytes).ok());
  EXPECT_EQ(read_file(dir / "doc"), "new");
}

}  // namespace
}  // namespace ondrel::core
