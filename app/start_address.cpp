#include "app/start_address.h"

#include "core/absolute_url.h"

namespace ondrel::app {

Result<std::string> start_address(std::string_view base) {
  while (base.ends_with('/')) base.remove_suffix(1);
  std::string address(base);
  address += "/dashboard";
  if (Status parsed = core::check_absolute_url(address); !parsed.ok())
    return Result<std::string>::failure(parsed.message());
  return address;
}

}  // namespace ondrel::app
