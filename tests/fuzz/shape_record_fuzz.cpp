// Shape records as readers hand them over: the first byte picks the shape class (low two bits)
// and the dimension (next three bits), the rest is the record content. Whatever the counts and
// part starts claim, a mapped shape either refuses the record or reads only inside it, and
// every accessor and measure stays inside the geometry it holds.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "foundation/exception.h"
#include "shapes/shape_arc.h"
#include "shapes/shape_multipoint.h"
#include "shapes/shape_point.h"
#include "shapes/shape_polygon.h"

namespace {

std::unique_ptr<TGIS_Shape> MapRecord(std::uint8_t selector, shapes::RecordBuffer record) {
  constexpr TGIS_DimensionType dimensions[] = {gisDimensionUnknown, gisDimensionXY,
                                               gisDimensionXYZ,     gisDimensionXYM,
                                               gisDimensionXYZM,    gisDimensionXY,
                                               gisDimensionXYZ,     gisDimensionXYZM};
  const TGIS_DimensionType dim = dimensions[(selector >> 2) & 7];
  switch (selector & 3) {
    case 0: return std::make_unique<TGIS_ShapePoint>(nullptr, record, true, 1, nullptr, dim);
    case 1: return std::make_unique<TGIS_ShapeMultiPoint>(nullptr, record, true, 1, nullptr, dim);
    case 2: return std::make_unique<TGIS_ShapeArc>(nullptr, record, true, 1, nullptr, dim);
    default: return std::make_unique<TGIS_ShapePolygon>(nullptr, record, true, 1, nullptr, dim);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const shapes::RecordBuffer record(reinterpret_cast<const std::byte*>(data + 1), size - 1);
  std::unique_ptr<TGIS_Shape> shape;
  try {
    shape = MapRecord(data[0], record);
  } catch (const EGIS_Exception&) {
    return 0;
  }
  double sum = 0;
  for (int part = 0; part < shape->GetNumParts(); ++part) {
    for (int pos = 0; pos < shape->GetPartSize(part); ++pos) {
      const TGIS_Point3D p = shape->GetPoint3D(part, pos);
      sum += p.X + p.Y + p.Z + p.M;
    }
  }
  sum += shape->Length() + shape->Area() + shape->Centroid().X + shape->Extent().XMax;
  const std::unique_ptr<TGIS_Shape> clipped = shape->ClipToExtent({-10, -10, 10, 10}, false);
  // Editing copies the mapped geometry first and then grows it.
  shape->AddPart();
  shape->AddPoint({1, 2});
  shape->Unlock();
  const std::unique_ptr<TGIS_Shape> copy = shape->CreateCopy();
  sum += copy->GetNumPoints() + (clipped ? clipped->GetNumPoints() : 0);
  return sum == 12345.678 ? 1 : 0;
}
