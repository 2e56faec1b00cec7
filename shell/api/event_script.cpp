/*
 * Builds a script that dispatches a window CustomEvent, with the event name quoted as a string
 * literal and the payload spliced in as it is.
 */
#include "shell/api/event_script.h"

#include "core/json_writer.h"

namespace ondrel::shell {

std::string event_script(std::string_view event, std::string_view payload_json) {
  return "window.dispatchEvent(new CustomEvent(" + core::script_string_literal(event) +
         ", {detail: " + std::string(payload_json) + "}));";
}

}  // namespace ondrel::shell
