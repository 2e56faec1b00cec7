#pragma once

#include <string>
#include <string_view>

namespace ondrel::shell {

// The script that hands an event to a page: a DOM CustomEvent of type
// `event` on the window, with the JSON value `payload_json` as its detail.
std::string event_script(std::string_view event, std::string_view payload_json);

}  // namespace ondrel::shell
