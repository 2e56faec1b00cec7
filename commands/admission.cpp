/*
 * Admits command calls only from the main window, and only when the page URL has the same origin
 * as one of the admitted origins.
 */
#include "commands/admission.h"

#include "config/build_config.h"
#include "config/permissions.h"
#include "core/origin.h"

namespace ondrel::commands {

bool is_admitted(std::string_view window_label, std::string_view page_url) {
  if (window_label != config::kMainWindowLabel) return false;
  for (std::string_view origin : config::admitted_origins())
    if (core::same_origin(page_url, origin)) return true;
  return false;
}

}  // namespace ondrel::commands
