// GeoJSON text as a shape import reaches the reader: either a fault ("0139" at a position inside
// the text or just past it, "0143" for a type that names no geometry), nil, or a shape whose own
// GeoJSON reads back to a shape of as many points.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/exception.h"
#include "geometry/geojson_reader.h"
#include "geometry/geojson_writer.h"
#include "shapes/shape_complex.h"

namespace {

// Points of the shape and its members.
std::size_t Count(const TGIS_Shape& _shape) {
  if (const auto* complex = dynamic_cast<const TGIS_ShapeComplex*>(&_shape)) {
    std::size_t sum = 0;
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
    shape = GisCreateShapeFromJSON(text, nullptr, {}, false, -1, nullptr);
  } catch (const EGIS_Exception& e) {
    const bool positioned =
        e.ErrNo() == 139 && e.RefCode() >= 1 && static_cast<std::size_t>(e.RefCode()) <= size + 1;
    if (!positioned && e.ErrNo() != 143) __builtin_trap();
    return 0;
  }
  if (!shape) return 0;
  const std::string written = geometry::ExportShapeToJSON(*shape);
  if (written.empty()) return 0;  // an empty point
  // NaN and infinite numbers ("NAN" in a string) have no JSON form, so only finite shapes must
  // read back whole.
  try {
    const auto again = GisCreateShapeFromJSON(written, nullptr, {}, false, -1, nullptr);
    if (again && written.find("NAN") == std::string::npos &&
        written.find("INF") == std::string::npos && Count(*again) != Count(*shape))
      __builtin_trap();
  } catch (const EGIS_Exception&) {
    if (written.find("NAN") == std::string::npos && written.find("INF") == std::string::npos)
      __builtin_trap();
  }
  return 0;
}
