// Angles typed into the calculator: any text is either refused or read as a finite angle within
// the latitude or longitude range, and whatever was read is written and read back alike.

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/degree_notation.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  GetEditVal(text);
  for (const int modulus : {90, 180}) {
    double value = 1234;
    if (StrtoDeg(text, modulus, value) != 0) {
      Check(value == 1234);
      continue;
    }
    Check(std::isfinite(value) && std::fabs(value) <= modulus);
    for (int mode = 0; mode < 3; ++mode) {
      double again = 1234;
      Check(StrtoDeg(DispDegs(mode, value, modulus == 90 ? "NS" : "EW"), modulus, again) == 0);
      // A longitude of -180 may come back as 180 (the same meridian).
      Check(std::fabs(again - value) < 1e-4 || std::fabs(std::fabs(again - value) - 360) < 1e-4);
    }
  }
  return 0;
}
