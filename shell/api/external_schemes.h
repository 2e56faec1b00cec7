#pragma once

#include <array>
#include <string>
#include <string_view>

namespace ondrel::shell {

// A URL scheme whose addresses may leave the app for the system's launcher.
struct ExternalScheme {
  std::string_view name;  // lower case, without ":"
  bool authority;         // written "name://host…" rather than "name:…"
};

// The one list of schemes that may leave the app: open_external, opener:open_url's
// scope, shell:open and the page glue all read it. Other schemes could make the
// launcher start a program or open a file share.
inline constexpr std::array<ExternalScheme, 4> kExternalSchemes{{
    {"http", true},
    {"https", true},
    {"mailto", false},
    {"tel", false},
}};

// How an address of the scheme begins: "https://", "mailto:".
inline std::string address_prefix(const ExternalScheme& scheme) {
  return std::string(scheme.name) + (scheme.authority ? "://" : ":");
}

}  // namespace ondrel::shell
