#include "core/sealed_memfd.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace ondrel::core {
namespace {

std::string mapped_contents(int fd) {
  struct stat info {};
  if (::fstat(fd, &info) != 0) return "<no stat>";
  if (info.st_size == 0) return "";
  void* data = ::mmap(nullptr, info.st_size, PROT_READ, MAP_SHARED, fd, 0);
  if (data == MAP_FAILED) return "<no map>";
  std::string text(static_cast<const char*>(data), info.st_size);
  ::munmap(data, info.st_size);
  return text;
}

TEST(SealedMemfd, HoldsTheBytesAsGivenWhateverTheirSize) {
  std::string every_byte;
  for (int round = 0; round < 5000; ++round)
    for (int byte = 0; byte < 256; ++byte) every_byte.push_back(static_cast<char>(byte));
  for (const std::string& bytes : {std::string(), std::string("a\0b", 3), every_byte}) {
    auto fd = sealed_memfd("test", bytes);
    ASSERT_TRUE(fd.ok()) << fd.error().text();
    EXPECT_EQ(mapped_contents(fd.value().get()), bytes);
  }
}

TEST(SealedMemfd, CanNeitherChangeNorBeUnsealed) {
  auto fd = sealed_memfd("test", "answer");
  ASSERT_TRUE(fd.ok()) << fd.error().text();
  const int held = fd.value().get();
  EXPECT_EQ(::fcntl(held, F_GET_SEALS), F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE | F_SEAL_SEAL);
  EXPECT_EQ(::pwrite(held, "X", 1, 0), -1);
  EXPECT_EQ(errno, EPERM);
  EXPECT_NE(::ftruncate(held, 2), 0);
  EXPECT_NE(::ftruncate(held, 100), 0);
  EXPECT_EQ(::mmap(nullptr, 6, PROT_WRITE, MAP_SHARED, held, 0), MAP_FAILED);
  EXPECT_NE(::fcntl(held, F_ADD_SEALS, 0), 0);  // no seal can be taken away or added
  EXPECT_EQ(mapped_contents(held), "answer");
  EXPECT_TRUE(::fcntl(held, F_GETFD) & FD_CLOEXEC);
}

}  // namespace
}  // namespace ondrel::core
