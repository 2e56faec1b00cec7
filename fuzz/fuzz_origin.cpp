// Origin parsing and comparison, and the bridge's stamp check built on them.
// The input holds up to three URLs separated by line feeds.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/origin.h"
#include "shell/bridge/bridge_stamp.h"

namespace {

std::string_view next_line(std::string_view& rest) {
  const auto end = rest.find('\n');
  const std::string_view line = rest.substr(0, end);
  rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
  return line;
}

bool lower_case(std::string_view s) {
  for (char c : s)
    if (c >= 'A' && c <= 'Z') return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace ondrel::core;
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  const std::string_view a = next_line(rest);
  const std::string_view b = next_line(rest);
  const std::string_view c = next_line(rest);

  const auto origin = parse_origin(a);
  if (origin) {
    if (origin->host.empty() || !lower_case(origin->scheme) || !lower_case(origin->host))
      std::abort();
    if (origin->port < -1 || origin->port > 65535) std::abort();
    if (!same_origin(a, a)) std::abort();
  }
  // Same origin is an equivalence on the URLs that parse.
  const bool ab = same_origin(a, b);
  if (ab != same_origin(b, a)) std::abort();
  if (ab && (!origin || parse_origin(b) != origin)) std::abort();
  if (ab && same_origin(b, c) && !same_origin(a, c)) std::abort();

  // A stamp is admitted only when all three name one origin.
  if (ondrel::shell::bridge::stamp_matches_view(a, b, c) && !(ab && same_origin(a, c)))
    std::abort();
  return 0;
}
