// The main window's first address from any base address.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "app/start_address.h"
#include "core/absolute_url.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view base(reinterpret_cast<const char*>(data), size);
  auto address = ondrel::app::start_address(base);
  if (address.ok()) {
    const std::string& text = address.value();
    // Every accepted base must yield an address ending in "/dashboard" with a single slash before
    // it, e.g. "…/app/dashboard", never "…/app//dashboard".
    if (!text.ends_with("/dashboard") || text.ends_with("//dashboard")) std::abort();
    if (!ondrel::core::check_absolute_url(text).ok()) std::abort();
  } else if (address.message().empty()) {
    std::abort();
  }
  return 0;
}
