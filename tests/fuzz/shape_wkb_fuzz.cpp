// Geometry binary as an import reaches the reader: either a fault at an offset inside the array,
// or a shape whose own binary reads back to a shape that writes the same binary again.

#include <cstddef>
#include <cstdint>
#include <span>

#include "foundation/exception.h"
#include "geometry/wkb_reader.h"
#include "geometry/wkb_writer.h"
#include "geometry/wkt_writer.h"
#include "shapes/shape.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::unique_ptr<TGIS_Shape> shape;
  try {
    shape = GisCreateShapeFromEWKB(std::span<const std::uint8_t>(data, size), nullptr, {}, false,
                                   -1, nullptr);
  } catch (const EGIS_Exception& e) {
    if (e.ErrNo() != 139 || e.RefCode() < 0 || static_cast<std::size_t>(e.RefCode()) > size)
      __builtin_trap();
    return 0;
  }
  const std::vector<std::uint8_t> written = geometry::ExportShapeToWKB(*shape);
  const auto again = GisCreateShapeFromEWKB(written, nullptr, {}, false, -1, nullptr);
  if (geometry::ExportShapeToWKB(*again) != written) __builtin_trap();
  if (geometry::ExportShapeToWKT(*shape).empty()) __builtin_trap();
  return 0;
}
