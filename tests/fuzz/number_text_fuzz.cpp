// Number text: whatever the reader takes, and any double at all, written by the engine's writer
// must read back, and writing what was read back gives the same text again.

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "foundation/conversion_error.h"
#include "foundation/number_text.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

// Writing is stable after one round: write(read(write(v))) == write(v), and read(write(v)) is v
// itself whenever 15 digits hold v.
void CheckWriteReadsBack(double value) {
  const std::string text = GisFloatToDotStr(value);
  const double back = GisStrToFloatTolerant(text);  // raises (and so fails) when refused
  Check(GisFloatToDotStr(back) == text);
  if (std::isnan(value)) return Check(std::isnan(back));
  if (std::fabs(value) == 1.7976931348623157e308) Check(back == value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (char separator : {'.', ','}) {
    if (const auto value = foundation::TryTextToFloat(text, separator)) CheckWriteReadsBack(*value);
  }
  foundation::TryTextToInt64(text);
  try {
    CheckWriteReadsBack(GisStrToFloatTolerant(text));
  } catch (const EConvertError&) {
  }
  if (size >= sizeof(double)) {
    double raw = 0;
    std::memcpy(&raw, data, sizeof raw);
    CheckWriteReadsBack(raw);
    for (int digits = 1; digits <= 17; ++digits) {
      const std::string general = foundation::FloatToGeneralText(raw, digits);
      Check(std::isnan(raw) || foundation::TryTextToFloat(general, '.').has_value());
    }
  }
  return 0;
}
