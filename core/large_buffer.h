#pragma once

#include <cstddef>

namespace ondrel::core {

// Asks the kernel to back the 2 MiB-aligned part of a freshly allocated, not yet
// touched buffer with huge pages, so filling it faults once per 2 MiB instead of
// once per 4 KiB. Only advice: buffers under 4 MiB, kernels without transparent
// huge pages and systems that turned them off are left as they are.
void prefer_huge_pages(void* data, std::size_t size);

}  // namespace ondrel::core
