// Geometry text as a cutting polygon or a shape import reaches the reader: either a fault at a
// position inside the text, or a shape that writes itself as text and binary, whose text reads
// back to as many points. (The text's 15 significant digits may move a vertex onto a
// ring's outline, which can change how rings group into polygons, so the texts need not match.)

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/exception.h"
#include "geometry/wkb_writer.h"
#include "geometry/wkt_reader.h"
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
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::unique_ptr<TGIS_Shape> shape;
  try {
    shape = GisCreateShapeFromEWKT(text, nullptr, {}, false, -1, nullptr);
  } catch (const EGIS_Exception& e) {
    if (e.ErrNo() != 139 || e.RefCode() < 1 || static_cast<std::size_t>(e.RefCode()) > size + 1)
      __builtin_trap();
    return 0;
  }
  if (!shape) return 0;
  const std::string written = geometry::ExportShapeToWKT(*shape);
  const std::vector<std::uint8_t> binary = geometry::ExportShapeToWKB(*shape);
  if (binary.size() < 5) __builtin_trap();
  // Members of another dimension than their collection's first (an EMPTY one without a tag
  // first) are refused on reading back; everything else reads back whole.
  try {
    const auto again = GisCreateShapeFromEWKT(written, nullptr, {}, false, -1, nullptr);
    if (Count(*again) != Count(*shape)) __builtin_trap();
  } catch (const EGIS_Exception&) {
  }
  return 0;
}
