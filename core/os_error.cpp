#include "core/os_error.h"

#include <cerrno>
#include <cstring>

namespace ondrel::core {
namespace {

// strerror_r comes in two shapes: the GNU one returns the text (which may
// or may not live in `buf`), the XSI one fills `buf` and returns 0 on
// success. Overloading on the return type serves both.
[[maybe_unused]] const char* strerror_text(const char* gnu_result, const char*) {
  return gnu_result;
}
[[maybe_unused]] const char* strerror_text(int xsi_result, const char* buf) {
  return xsi_result == 0 ? buf : nullptr;
}

}  // namespace

std::string os_error_text(int errnum) {
  char buf[256] = {};
  const char* text = strerror_text(strerror_r(errnum, buf, sizeof buf), buf);
  std::string out =
      text != nullptr && *text != '\0' ? text : "Unknown error " + std::to_string(errnum);
  out += " (os error " + std::to_string(errnum) + ")";
  return out;
}

OsError OsError::last() { return OsError(errno); }

}  // namespace ondrel::core
