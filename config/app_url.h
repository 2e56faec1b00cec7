#pragma once

#include <string>

namespace ondrel::config {

// The service base address: ONDREL_APP_URL when set and valid UTF-8 (taken
// unchanged, even empty), else the development origin. Read anew each call.
std::string app_url();

}  // namespace ondrel::config
