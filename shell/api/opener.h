#pragma once

#include <string>

#include "core/status.h"

namespace ondrel::shell {

// Hands addresses to the system's default handler.
class Opener {
 public:
  virtual ~Opener() = default;
  // Starts the system launcher with `url` as its own argument and waits for
  // it to exit. Failure text: the launcher could not start, or
  // "Launcher {} failed with exit status: {}".
  virtual Status open_url(const std::string& url) = 0;
};

}  // namespace ondrel::shell
