// Fuzz target of the CoordSys clause reader, as a registration file's CoordSys line reaches it,
// and of the writer on whatever system the clause read as. A refused clause raises EConvertError;
// anything else escaping, or a clause written empty, is a finding.

#include <cstddef>
#include <cstdint>
#include <string>

#include "crs/coordinate_system.h"
#include "crs/mapinfo_clause.h"
#include "foundation/conversion_error.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  try {
    TGIS_CSCoordinateSystem* cs = GisMapInfoCoordSysToCS(text);
    if (!cs || GisCSToMapInfoCoordSys(*cs).empty()) __builtin_trap();
  } catch (const EConvertError&) {
  }
  return 0;
}
