#include "shell/bridge/scripts/page_scripts.h"

#include <algorithm>
#include <array>
#include <utility>

#include "core/json_writer.h"
#include "shell/api/external_schemes.h"

namespace ondrel::shell::bridge {
namespace packed {
// The scripts' texts, generated from the .js files (pack_scripts.py).
extern const char kPageHelper[];
extern const char kForwarder[];
extern const char kGrantedOrigins[];
extern const char kShellGlue[];
extern const char kDialogGlue[];
extern const char kOpenerGlue[];
extern const char kHistoryKeys[];
extern const char kPrintGlue[];
extern const char kPrintRelay[];
}  // namespace packed

namespace {

// Puts `value` in place of {{slot}} in `script`. Every slot is written once in
// its script; the unit tests check that none is left.
std::string fill_slot(std::string_view script, std::string_view slot, std::string_view value) {
  std::string text(script);
  const std::string mark = "{{" + std::string(slot) + "}}";
  if (const auto at = text.find(mark); at != std::string::npos)
    text.replace(at, mark.size(), value);
  return text;
}

std::string string_array(const std::vector<std::string>& texts) {
  std::string list = "[";
  for (const auto& text : texts) {
    if (list.size() > 1) list += ',';
    list += core::script_string_literal(text);
  }
  return list + "]";
}

// The external schemes as the glue compares them: URL protocols ("https:")
// for the opener, address prefixes ("https://", "mailto:") for the shell.
std::string glue_with_schemes(const char* body) {
  std::vector<std::string> protocols, prefixes;
  for (const auto& scheme : kExternalSchemes) {
    protocols.push_back(std::string(scheme.name) + ":");
    prefixes.push_back(address_prefix(scheme));
  }
  return fill_slot(fill_slot(body, "protocols", string_array(protocols)), "prefixes",
                   string_array(prefixes));
}

}  // namespace

std::string page_helper_script() { return packed::kPageHelper; }

std::string history_keys_script() { return packed::kHistoryKeys; }

std::string forwarder_script(std::string_view handler, std::string_view receiver) {
  return fill_slot(fill_slot(packed::kForwarder, "handler", handler), "receiver",
                   core::script_string_literal(receiver));
}

std::string print_glue_script() { return packed::kPrintGlue; }

std::string print_relay_script(std::string_view handler) {
  return fill_slot(packed::kPrintRelay, "handler", handler);
}

std::vector<std::string> page_glue_scripts(const std::vector<Facility>& facilities,
                                           const std::vector<std::string>& granted_origins) {
  static constexpr std::array<std::pair<Facility, const char*>, 3> kGlue{{
      {Facility::kShell, packed::kShellGlue},
      {Facility::kDialogs, packed::kDialogGlue},
      {Facility::kOpener, packed::kOpenerGlue},
  }};
  const std::string prelude =
      fill_slot(packed::kGrantedOrigins, "origins", string_array(granted_origins));
  std::vector<std::string> scripts;
  for (const auto& [facility, body] : kGlue) {
    if (std::find(facilities.begin(), facilities.end(), facility) == facilities.end()) continue;
    scripts.push_back("{\n" + prelude + glue_with_schemes(body) + "}");
  }
  return scripts;
}

}  // namespace ondrel::shell::bridge
