// Esri shape buffers as a geodatabase hands them over: either nothing, or a shape whose stored
// geometry copies out whole and whose blob reads back: to as many points as the shape, or for a
// polygon as its repaired copy, which is what the blob holds.

#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "foundation/bytes.h"
#include "geometry/gdo_reader.h"
#include "geometry/gdo_writer.h"
#include "geometry/shape_buffer_reader.h"
#include "geometry/topology.h"
#include "geometry/var_writer.h"
#include "shapes/shape.h"
#include "shapes/shape_polygon.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) return 0;
  std::vector<std::uint8_t> copy(data, data + size);
  const TGIS_Bytes view(copy.data(), 0, static_cast<std::int32_t>(size));
  const auto shape = GisCreateShapeFromShapeBuffer(&view);
  if (!shape || shape->IsEmpty()) return 0;
  std::vector<std::uint8_t> var;
  geometry::ExportShapeToVAR(*shape, var);
  if (var.empty()) __builtin_trap();
  std::vector<std::uint8_t> gdo;
  geometry::ExportShapeToGDO(*shape, gdo);
  int expected = shape->GetNumPoints();
  if (auto* polygon = dynamic_cast<TGIS_ShapePolygon*>(shape.get())) {
    TGIS_Topology engine;
    bool wasfixed = false;
    const auto repaired = engine.FixShapeExCopy(polygon, wasfixed);
    // Nothing left after the repair is the one-byte empty blob.
    if (!repaired || repaired->GetNumParts() == 0) {
      if (gdo.size() != 1 || gdo[0] != 0) __builtin_trap();
      return 0;
    }
    expected = repaired->GetNumPoints();
  }
  const auto again = GisCreateShapeFromGDO(gdo, nullptr, {}, false, -1, nullptr);
  if (!again) __builtin_trap();
  // A multipatch's rings close as they are read back.
  if (shape->ShapeType() != gisShapeTypeMultiPatch && again->GetNumPoints() != expected)
    __builtin_trap();
  return 0;
}
