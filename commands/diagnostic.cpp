#include "commands/diagnostic.h"

#include <unistd.h>

#include <cerrno>
#include <string>

namespace ondrel::commands {

void write_diagnostic(std::string_view command, std::string_view text) {
  std::string line = "[ondrel] ";
  line.reserve(line.size() + command.size() + 2 + text.size() + 1);
  line.append(command).append(": ").append(text).push_back('\n');
  // Raw write(2): stdio's stderr lock is per call, but a long line can still
  // be split by stdio; one write keeps it whole.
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

}  // namespace ondrel::commands
