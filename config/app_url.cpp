/*
 * Picks the service address: ONDREL_APP_URL when set and valid UTF-8, else the build's development
 * origin.
 */
#include "config/app_url.h"

#include <cstdlib>

#include "config/build_config.h"
#include "core/utf8.h"

namespace ondrel::config {

std::string app_url() {
  const char* value = std::getenv("ONDREL_APP_URL");
  if (value != nullptr && core::is_valid_utf8(value)) return value;
  return std::string(kDevelopmentOrigin);
}

}  // namespace ondrel::config
