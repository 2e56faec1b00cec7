#include "core/diagnostic.h"

#include <unistd.h>

#include <cerrno>
#include <string>

namespace ondrel::core {
namespace {

void write_line(std::string line) {
  line.push_back('\n');
  // Raw write(2): stdio may split a long line into several writes; one write
  // keeps it whole.
  const char* p = line.data();
  std::size_t left = line.size();
  while (left > 0) {
    ssize_t n = ::write(STDERR_FILENO, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // nowhere to report a failing standard error
    p += n;
    left -= static_cast<std::size_t>(n);
  }
}

constexpr std::string_view kPrefix = "[ondrel] ";

}  // namespace

void write_diagnostic(std::string_view text) {
  std::string line;
  line.reserve(kPrefix.size() + text.size() + 1);
  line.append(kPrefix).append(text);
  write_line(std::move(line));
}

void write_diagnostic(std::string_view subject, std::string_view text) {
  std::string line;
  line.reserve(kPrefix.size() + subject.size() + 2 + text.size() + 1);
  line.append(kPrefix).append(subject).append(": ").append(text);
  write_line(std::move(line));
}

}  // namespace ondrel::core
