// Geometry binary as an import reaches the reader: either a fault at an offset inside the array,
// or a shape whose own binary reads back to as many points. (A ring of no area has no
// turning sense, so the order of its points need not survive.)

#include <cstddef>
#include <cstdint>
#include <span>

#include "foundation/exception.h"
#include "geometry/wkb_reader.h"
#include "geometry/wkb_writer.h"
#include "geometry/wkt_writer.h"
#include "shapes/shape_complex.h"

namespace {

// Points of the shape and its members, and the members themselves (parts without points are
// not written, so parts are not counted).
std::size_t Count(const TGIS_Shape& _shape) {
  if (const auto* complex = dynamic_cast<const TGIS_ShapeComplex*>(&_shape)) {
    std::size_t sum = 1;
    for (int i = 0; i < complex->ShapesCount(); ++i) sum += Count(*complex->GetShape(i));
    return sum;
  }
  return _shape.IsEmpty() ? 0 : static_cast<std::size_t>(_shape.GetNumPoints());
}

}  // namespace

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
  if (Count(*again) != Count(*shape)) __builtin_trap();
  if (geometry::ExportShapeToWKT(*shape).empty()) __builtin_trap();
  return 0;
}
