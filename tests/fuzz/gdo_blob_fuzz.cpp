// GeoMedia blobs as a database hands them over: either a refusal ("0139" at an offset inside the
// blob, "0142" for an unknown kind at the top), or a shape whose own blob reads back (to as many
// points, unless polygons were repaired on the way out).

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "foundation/exception.h"
#include "geometry/gdo_reader.h"
#include "geometry/gdo_writer.h"
#include "geometry/var_writer.h"
#include "shapes/shape.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::unique_ptr<TGIS_Shape> shape;
  try {
    shape = GisCreateShapeFromGDO(std::span<const std::uint8_t>(data, size), nullptr, {}, false, -1,
                                  nullptr);
  } catch (const EGIS_Exception& e) {
    const bool atOffset =
        e.ErrNo() == 139 && e.RefCode() >= 0 && static_cast<std::size_t>(e.RefCode()) <= size;
    if (!atOffset && e.ErrNo() != 142) __builtin_trap();
    return 0;
  }
  if (!shape) return 0;
  std::vector<std::uint8_t> written;
  geometry::ExportShapeToGDO(*shape, written);
  // Polygons (members of a collection too) go out repaired: their points may change in number,
  // and a polygon with no ring left writes the single byte 0.
  const TGIS_ShapeType type = shape->ShapeType();
  const bool repaired = type == gisShapeTypePolygon || type == gisShapeTypeMultiPatch ||
                        type == gisShapeTypeComplex;
  if (written == std::vector<std::uint8_t>{0}) {
    if (!repaired) __builtin_trap();
  } else {
    const auto again = GisCreateShapeFromGDO(written, nullptr, {}, false, -1, nullptr);
    if (!again || (!repaired && again->GetNumPoints() != shape->GetNumPoints())) __builtin_trap();
  }
  std::vector<std::uint8_t> var;
  geometry::ExportShapeToVAR(*shape, var);
  if (var.empty()) __builtin_trap();
  return 0;
}
