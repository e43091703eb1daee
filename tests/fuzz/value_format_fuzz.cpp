// Value formatting on arbitrary format texts, and the ISO date reader on arbitrary text. The
// first line of the input is the format, the rest the text value.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/conversion_error.h"
#include "foundation/iso_date_text.h"
#include "foundation/string_format.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const size_t line = input.find('\n');
  const std::string_view format = input.substr(0, line);
  const std::string_view rest = line == std::string_view::npos ? "" : input.substr(line + 1);
  for (const TGIS_Variant& value :
       {TGIS_Variant(-1234.5678), TGIS_Variant(int64_t{-9223372036854775807LL - 1}),
        TGIS_Variant(uint8_t{200}), TGIS_Variant(TGIS_VarDate{45000.25}),
        TGIS_Variant(TGIS_VarDate{-1e300}), TGIS_Variant(true),
        TGIS_Variant(TGIS_Currency{-123456789}), TGIS_Variant(std::string(rest))}) {
    // Never raises: a value that cannot be written gives "ERR".
    TGIS_StringFormat::Format(format, value);
  }
  try {
    GisIsoTextToDate(rest);
  } catch (const EConvertError&) {
  }
  return 0;
}
