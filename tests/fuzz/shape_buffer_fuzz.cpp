// Esri shape buffers as a geodatabase hands them over: either nothing, or a shape whose stored
// geometry copies out whole and whose blob reads back (to as many points, but for a multipatch).

#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "foundation/bytes.h"
#include "geometry/gdo_reader.h"
#include "geometry/gdo_writer.h"
#include "geometry/shape_buffer_reader.h"
#include "geometry/var_writer.h"
#include "shapes/shape.h"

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
  const auto again = GisCreateShapeFromGDO(gdo, nullptr, {}, false, -1, nullptr);
  if (!again) __builtin_trap();
  // A multipatch goes out as a polygon, whose rings close as it is read back.
  if (shape->ShapeType() != gisShapeTypeMultiPatch &&
      again->GetNumPoints() != shape->GetNumPoints())
    __builtin_trap();
  return 0;
}
