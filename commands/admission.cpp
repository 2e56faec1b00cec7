#include "commands/admission.h"

#include "config/build_config.h"
#include "core/origin.h"

namespace ondrel::commands {

bool is_admitted(std::string_view window_label, std::string_view page_url) {
  if (core::same_origin(page_url, config::kLocalOrigin)) return true;
  if (window_label != config::kMainWindowLabel) return false;
  return core::same_origin(page_url, config::kProductionOrigin) ||
         core::same_origin(page_url, config::kDevelopmentOrigin);
}

}  // namespace ondrel::commands
