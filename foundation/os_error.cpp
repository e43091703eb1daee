#include "foundation/os_error.h"

#include <cerrno>
#include <cstring>

namespace {

// strerror_r comes in two shapes; take whichever the C library provides.
[[maybe_unused]] const char* ErrorMessage(int result, const char* buffer) {
  return result == 0 ? buffer : "Unknown error";
}
[[maybe_unused]] const char* ErrorMessage(const char* result, const char*) { return result; }

}  // namespace

std::string GisLastOSErrorText() {
  const int code = errno;
  char buffer[256] = {};
  const char* message = ErrorMessage(strerror_r(code, buffer, sizeof buffer), buffer);
  return std::string(message) + " (errno " + std::to_string(code) + ")";
}
