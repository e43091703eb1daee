/*
 * Flattens a shape's geometry into one contiguous byte array. The entry point at the end picks a
 * writer by the shape's run-time class; points are written coordinate by coordinate, while
 * multipoints, arcs, polygons and multipatches share one routine that copies their stored blocks.
 * Both paths work out the full size first, fill a zeroed local buffer and move it into the
 * caller's array as the last step. An empty shape, or an exception on the way, therefore leaves
 * the caller's array as it was.
 */
#include "geometry/var_writer.h"

#include <cstddef>
#include <cstring>

#include "foundation/bytes.h"
#include "foundation/exception.h"
#include "foundation/resource_entries.h"
#include "foundation/resource_text.h"
#include "shapes/shape_arc.h"
#include "shapes/shape_complex.h"
#include "shapes/shape_multipatch.h"
#include "shapes/shape_multipoint.h"
#include "shapes/shape_point.h"
#include "shapes/shape_polygon.h"

namespace {

bool HasZ(TGIS_DimensionType _dim) { return _dim == gisDimensionXYZ || _dim == gisDimensionXYZM; }
bool HasM(TGIS_DimensionType _dim) { return _dim == gisDimensionXYM || _dim == gisDimensionXYZM; }

// Copies `_size` bytes of a stored block; a block the shape does not hold leaves zeros.
void CopyBlock(std::vector<std::uint8_t>& _out, std::size_t& _offset, const std::byte* _block,
               std::size_t _size) {
  // The null test is needed even for a size of zero, since memcpy must not be given a null
  // pointer.
  if (_block && _size) std::memcpy(_out.data() + _offset, _block, _size);
  // Moves on even when nothing was copied, so the blocks that follow keep their places.
  _offset += _size;
}

// The shapefile layout of every class with a parts block.
void ExportBlocks(const TGIS_Shape& _shape, std::vector<std::uint8_t>& _var) {
  if (_shape.IsEmpty()) return;
  const TGIS_DimensionType dim = _shape.Dimension();
  const std::size_t points = static_cast<std::size_t>(_shape.GetNumPoints());
  // Two doubles for the range, then one per point: 5 points take 16 + 40 = 56 bytes.
  const std::size_t valuesBlock = 16 + 8 * points;
  const std::size_t parts = static_cast<std::size_t>(_shape.PartsSize());
  const std::size_t partTypes = _shape.ShapeType() == gisShapeTypeMultiPatch
                                    ? 4 * static_cast<std::size_t>(_shape.GetNumParts())
                                    : 0;
  const bool zBlock = HasZ(dim);
  // An XYZ shape still carries an M block (of zeros), as the shapefile record does.
  const bool mBlock = zBlock || HasM(dim);
  // The vector starts zeroed, and the blocks left unwritten below rely on that. With 5 points, XYZ
  // needs 80 + 56 + 56 = 192 bytes after the parts and part types.
  std::vector<std::uint8_t> bytes(parts + partTypes + 16 * points + (zBlock ? valuesBlock : 0) +
                                  (mBlock ? valuesBlock : 0));
  TGIS_Bytes view(bytes.data(), 0, static_cast<std::int32_t>(bytes.size()));
  std::size_t offset = 0;
  CopyBlock(bytes, offset, _shape.Parts(), parts);
  // Runs once per part, as partTypes is 4 bytes for each: 3 parts give 12, so parts 0 to 2 are
  // written. It is 0 for other shape types, which skips the loop.
  for (std::size_t part = 0; part * 4 < partTypes; ++part, offset += 4)
    view.WriteInt32(static_cast<std::int32_t>(offset), _shape.GetPartType(static_cast<int>(part)));
  CopyBlock(bytes, offset, _shape.Points(), 16 * points);
  if (zBlock) {
    view.WriteDouble(static_cast<std::int32_t>(offset), _shape.PointsZMin());
    view.WriteDouble(static_cast<std::int32_t>(offset + 8), _shape.PointsZMax());
    offset += 16;
    CopyBlock(bytes, offset, _shape.PointsZ(), 8 * points);
  }
  // Tests the dimension rather than mBlock: for XYZ the reserved block stays zero and, being last,
  // needs no step of the offset.
  if (HasM(dim)) {
    view.WriteDouble(static_cast<std::int32_t>(offset), _shape.PointsMMin());
    view.WriteDouble(static_cast<std::int32_t>(offset + 8), _shape.PointsMMax());
    offset += 16;
    CopyBlock(bytes, offset, _shape.PointsM(), 8 * points);
  }
  _var = std::move(bytes);
}

}  // namespace

void GisExportPointToVAR(const TGIS_ShapePoint& _shape, std::vector<std::uint8_t>& _var) {
  if (_shape.IsEmpty()) return;
  const TGIS_DimensionType dim = _shape.Dimension();
  // Z and M as stored, like every other class (not through the layer's projection).
  const TGIS_Shape::LockSwitch stored(_shape, gisLockProjection);
  // Has to come after the lock switch, which decides how Z and M are read.
  const TGIS_Point3D p = _shape.GetPoint3D(0, 0);
  // Gives 16 bytes for XY, 24 for XYM and 32 for both XYZ and XYZM.
  std::vector<std::uint8_t> bytes(16 + (HasZ(dim) || HasM(dim) ? 8 : 0) + (HasZ(dim) ? 8 : 0));
  TGIS_Bytes view(bytes.data(), 0, static_cast<std::int32_t>(bytes.size()));
  view.WriteDouble(0, p.X);
  view.WriteDouble(8, p.Y);
  if (HasZ(dim)) view.WriteDouble(16, p.Z);
  // Without Z, M moves up to offset 16, directly behind Y.
  if (dim == gisDimensionXYM) view.WriteDouble(16, p.M);
  if (dim == gisDimensionXYZM) view.WriteDouble(24, p.M);
  _var = std::move(bytes);
}

void GisExportMultiPointToVAR(const TGIS_ShapeMultiPoint& _shape, std::vector<std::uint8_t>& _var) {
  ExportBlocks(_shape, _var);
}

void GisExportArcToVAR(const TGIS_ShapeArc& _shape, std::vector<std::uint8_t>& _var) {
  ExportBlocks(_shape, _var);
}

void GisExportPolygonToVAR(const TGIS_ShapePolygon& _shape, std::vector<std::uint8_t>& _var) {
  ExportBlocks(_shape, _var);
}

void GisExportMultiPatchToVAR(const TGIS_ShapeMultiPatch& _shape, std::vector<std::uint8_t>& _var) {
  ExportBlocks(_shape, _var);
}

void GisExportComplexToVAR(const TGIS_ShapeComplex&, std::vector<std::uint8_t>&) {}

namespace geometry {

// A dynamic_cast also matches derived classes and the first match wins, so a class must be tested
// before any base of it in this chain.
void ExportShapeToVAR(const TGIS_Shape& _shape, std::vector<std::uint8_t>& _var) {
  if (const auto* point = dynamic_cast<const TGIS_ShapePoint*>(&_shape))
    return GisExportPointToVAR(*point, _var);
  if (const auto* multipoint = dynamic_cast<const TGIS_ShapeMultiPoint*>(&_shape))
    return GisExportMultiPointToVAR(*multipoint, _var);
  if (const auto* arc = dynamic_cast<const TGIS_ShapeArc*>(&_shape))
    return GisExportArcToVAR(*arc, _var);
  if (const auto* multipatch = dynamic_cast<const TGIS_ShapeMultiPatch*>(&_shape))
    return GisExportMultiPatchToVAR(*multipatch, _var);
  if (const auto* polygon = dynamic_cast<const TGIS_ShapePolygon*>(&_shape))
    return GisExportPolygonToVAR(*polygon, _var);
  if (const auto* complex = dynamic_cast<const TGIS_ShapeComplex*>(&_shape))
    return GisExportComplexToVAR(*complex, _var);
  // Reached only when no cast matched; a complex shape has already returned normally, without an
  // error.
  throw EGIS_Exception(GisResourceText(GIS_RS_ERR_WRONGSHAPE), "", 0);
}

}  // namespace geometry
