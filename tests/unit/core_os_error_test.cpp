#include "core/os_error.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <thread>
#include <vector>

namespace ondrel::core {
namespace {

TEST(OsError, DescribesTheErrorAndItsNumber) {
  EXPECT_EQ(os_error_text(ENOENT), "No such file or directory (os error 2)");
  EXPECT_EQ(os_error_text(EACCES), "Permission denied (os error 13)");
  EXPECT_EQ(os_error_text(ENOSPC), "No space left on device (os error 28)");
  EXPECT_EQ(os_error_text(99999), "Unknown error 99999 (os error 99999)");
}

TEST(OsError, IsSafeToCallFromManyThreadsAtOnce) {
  std::vector<std::thread> threads;
  std::vector<int> mismatches(8, 0);
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([t, &mismatches] {
      const int errnum = t % 2 == 0 ? ENOENT : 90000 + t;
      const std::string expected = os_error_text(errnum);
      for (int i = 0; i < 2000; ++i) mismatches[t] += os_error_text(errnum) != expected;
    });
  }
  for (auto& thread : threads) thread.join();
  for (int t = 0; t < 8; ++t) EXPECT_EQ(mismatches[t], 0) << "thread " << t;
}

}  // namespace
}  // namespace ondrel::core
