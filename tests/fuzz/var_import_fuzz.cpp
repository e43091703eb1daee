// Stored-geometry byte arrays as ImportFromVAR takes them: the first byte picks the shape class
// (low three bits) and the dimension (next two bits), the rest is the array. The check either
// refuses the array with "0084", leaving the shape empty, or the shape re-creates itself over it
// and then stays inside the geometry it copied: every accessor and measure reads within it,
// editing grows it, and its own array imports again to the same array.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "foundation/exception.h"
#include "geometry/install_shape_operations.h"
#include "geometry/var_writer.h"
#include "shapes/shape_arc.h"
#include "shapes/shape_complex.h"
#include "shapes/shape_multipatch.h"
#include "shapes/shape_multipoint.h"
#include "shapes/shape_point.h"
#include "shapes/shape_polygon.h"

namespace {

std::unique_ptr<TGIS_Shape> NewShape(std::uint8_t _selector) {
  constexpr TGIS_DimensionType dimensions[] = {gisDimensionXY, gisDimensionXYZ, gisDimensionXYM,
                                               gisDimensionXYZM};
  const TGIS_DimensionType dim = dimensions[(_selector >> 3) & 3];
  switch (_selector & 7) {
    case 0:
      return std::make_unique<TGIS_ShapePoint>(dim);
    case 1:
      return std::make_unique<TGIS_ShapeMultiPoint>(dim);
    case 2:
      return std::make_unique<TGIS_ShapeArc>(dim);
    case 3:
      return std::make_unique<TGIS_ShapeMultiPatch>(dim);
    case 4:
      return std::make_unique<TGIS_ShapeComplex>(dim);
    default:
      return std::make_unique<TGIS_ShapePolygon>(dim);
  }
}

std::vector<std::uint8_t> Var(const TGIS_Shape& _shape) {
  std::vector<std::uint8_t> bytes;
  geometry::ExportShapeToVAR(_shape, bytes);
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // A polygon of several rings measures itself through the engine's operations, installed as
  // the program installs them.
  static const bool installed = (geometry::InstallShapeOperations(), true);
  (void)installed;
  if (size < 1) return 0;
  const std::unique_ptr<TGIS_Shape> shape = NewShape(data[0]);
  const std::span<const std::uint8_t> array(data + 1, size - 1);
  try {
    shape->ImportFromVAR(array);
  } catch (const EGIS_Exception& e) {
    if (e.ErrNo() != 84 || !shape->IsEmpty()) __builtin_trap();
    return 0;
  }
  if (shape->IsMapped()) __builtin_trap();
  double sum = 0;
  for (int part = 0; part < shape->GetNumParts(); ++part) {
    sum += static_cast<int>(shape->GetPartType(part));
    for (int pos = 0; pos < shape->GetPartSize(part); ++pos) {
      const TGIS_Point3D p = shape->GetPoint3D(part, pos);
      sum += p.X + p.Y + p.Z + p.M;
    }
  }
  sum += shape->Length() + shape->Area() + shape->Centroid().X + shape->Extent().XMax;
  const std::unique_ptr<TGIS_Shape> clipped = shape->ClipToExtent({-10, -10, 10, 10}, false);

  // The shape's own array is one the check takes, and it imports to itself.
  const std::vector<std::uint8_t> written = Var(*shape);
  const std::unique_ptr<TGIS_Shape> again = NewShape(data[0]);
  again->ImportFromVAR(written);
  if (Var(*again) != written) __builtin_trap();

  shape->AddPart();
  shape->AddPoint({1, 2});
  shape->Unlock();
  sum += shape->CreateCopy()->GetNumPoints() + (clipped ? clipped->GetNumPoints() : 0);
  return sum == 12345.678 ? 1 : 0;
}
