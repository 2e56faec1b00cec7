#pragma once

#include <cstdint>

namespace ondrel::core {

// The largest file the application reads whole for a page: 50 MiB.
inline constexpr std::uint64_t kReadLimit = 52'428'800;

}  // namespace ondrel::core
