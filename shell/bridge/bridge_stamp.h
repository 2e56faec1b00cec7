#pragma once

#include <string_view>

#include "core/origin.h"

namespace ondrel::shell::bridge {

// Whether a call stamped by the forwarder with the calling document's
// location.origin and location.href comes from the page the web view shows
// now. An opaque origin ("null": sandboxed documents, data: URLs) never
// matches; neither does a call sent by a page that is being navigated away
// from, or one sent just before a navigation to an admitted origin.
inline bool stamp_matches_view(std::string_view stamp_origin, std::string_view stamp_href,
                               std::string_view view_uri) {
  const auto origin = core::parse_origin(stamp_origin);
  return origin && core::parse_origin(stamp_href) == origin &&
         core::parse_origin(view_uri) == origin;
}

}  // namespace ondrel::shell::bridge
