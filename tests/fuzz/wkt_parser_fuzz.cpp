// Fuzz target of the WKT reader through the factory, as a .prj file's text reaches it (no network),
// and of the writer on whatever system the text resolved to.

#include <cstddef>
#include <cstdint>
#include <string>

#include "crs/cs_factory.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  if (TGIS_CSCoordinateSystem* cs = TGIS_CSFactory::ByWKTFromFile(text)) {
    const std::string wkt = cs->FullWKT();
    if (wkt.empty()) __builtin_trap();
  }
  return 0;
}
