// Shape records as the shapefile reader hands them over: the first byte picks the shape class
// (low two bits) and the dimension (next three bits), the rest is the record content. The
// reader's one check either refuses the record or hands over blocks onto which a shape maps and
// whose every accessor and measure then stays inside the geometry it holds.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "formats/vector/shp/shp_record_geometry.h"
#include "foundation/exception.h"
#include "geometry/install_shape_operations.h"
#include "shapes/shape_arc.h"
#include "shapes/shape_multipoint.h"
#include "shapes/shape_point.h"
#include "shapes/shape_polygon.h"

namespace {

std::unique_ptr<TGIS_Shape> MapRecord(std::uint8_t selector, std::span<const std::uint8_t> content) {
  constexpr TGIS_DimensionType dimensions[] = {gisDimensionUnknown, gisDimensionXY,
                                               gisDimensionXYZ,     gisDimensionXYM,
                                               gisDimensionXYZM,    gisDimensionXY,
                                               gisDimensionXYZ,     gisDimensionXYZM};
  constexpr TGIS_ShapeType types[] = {gisShapeTypePoint, gisShapeTypeMultiPoint, gisShapeTypeArc,
                                      gisShapeTypePolygon};
  TGIS_RecordSHP record;
  record.ShapeType = types[selector & 3];
  record.Dimension = dimensions[(selector >> 2) & 7];
  const shp::RecordGeometry geometry = shp::RecordGeometry::Decode(record, content, "fuzz.shp");
  const shapes::RecordBlocks blocks = geometry.Blocks();
  const TGIS_DimensionType dim = geometry.Dimension();
  switch (geometry.ShapeType()) {
    case gisShapeTypePoint: return std::make_unique<TGIS_ShapePoint>(nullptr, blocks, true, 1, nullptr, dim);
    case gisShapeTypeMultiPoint: return std::make_unique<TGIS_ShapeMultiPoint>(nullptr, blocks, true, 1, nullptr, dim);
    case gisShapeTypeArc: return std::make_unique<TGIS_ShapeArc>(nullptr, blocks, true, 1, nullptr, dim);
    case gisShapeTypePolygon: return std::make_unique<TGIS_ShapePolygon>(nullptr, blocks, true, 1, nullptr, dim);
    default: return nullptr;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // A polygon of several rings measures itself through the engine's operations, installed as
  // the program installs them.
  static const bool installed = (geometry::InstallShapeOperations(), true);
  (void)installed;
  if (size < 1) return 0;
  std::unique_ptr<TGIS_Shape> shape;
  try {
    shape = MapRecord(data[0], std::span<const std::uint8_t>(data + 1, size - 1));
  } catch (const EGIS_Exception&) {
    return 0;
  }
  if (!shape) return 0;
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
