// The readers of degree texts on arbitrary text: an angle or the invalid-coordinate error.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "foundation/angle_text.h"
#include "foundation/exception.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (auto read : {GisStrToAngle, GisStrToLatitude, GisStrToLongitude}) {
    try {
      const double angle = read(text);
      // Whatever is read writes back.
      if (!std::isfinite(angle)) std::abort();
      GisAngleToStr(angle, true, 3, true);
    } catch (const EGIS_Exception&) {
    }
  }
  return 0;
}
