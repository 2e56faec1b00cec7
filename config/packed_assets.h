#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace ondrel::config {

// Request path -> Brotli-compressed file, generated from public/desktop.
std::map<std::string, std::vector<std::uint8_t>> packed_assets();

}  // namespace ondrel::config
