#include <vector>

#include "shapes/kept_viewer_vertices.h"
#include "shapes/shape.h"

shapes::KeptViewerVertices* TGIS_Shape::KeptVerticesOfLayer() const {
  // Lines, areas and patches read their points from the stored blocks one by one; a drawing
  // copy (locked, in viewer coordinates already) or a shape without a uid of its own keeps
  // nothing.
  if (FShapeType != gisShapeTypeArc && FShapeType != gisShapeTypePolygon &&
      FShapeType != gisShapeTypeMultiPatch)
    return nullptr;
  if (FUid <= 0 || !Projects()) return nullptr;
  return FLayer->KeptVerticesForViewer();
}

const TGIS_Point* TGIS_Shape::KeptViewerPart(int _part, int _count) const {
  if (_count <= 0 || !FPoints) return nullptr;
  shapes::KeptViewerVertices* kept = KeptVerticesOfLayer();
  if (!kept) return nullptr;
  const std::size_t start = static_cast<std::size_t>(GetPartStart(_part));
  const std::size_t count = static_cast<std::size_t>(_count);
  // The height takes part in a datum shift, so a 3D shape's Z is part of what was converted.
  const bool withZ = FShape3D && FPointsZ;
  const std::uint64_t fingerprint =
      shapes::VertexFingerprint(FPoints + 16 * start, 16 * count,
                                withZ ? FPointsZ + 8 * start : nullptr, withZ ? 8 * count : 0);
  if (const TGIS_Point* found = kept->Find(FUid, _part, fingerprint, _count)) return found;
  if (!kept->HasRoomFor(_count)) return nullptr;
  // The part's points go into the viewer together, as GetPoint would take each of them.
  std::vector<TGIS_Point3D> projected(count);
  for (std::size_t i = 0; i < count; ++i)
    projected[i] = StoredPoint3D(static_cast<int>(start + i));
  FLayer->Project3D_Array(projected);
  std::vector<TGIS_Point> vertices(count);
  for (std::size_t i = 0; i < count; ++i) vertices[i] = GisPoint3DTo2D(projected[i]);
  return kept->Keep(FUid, _part, fingerprint, std::move(vertices));
}

TGIS_Point TGIS_Shape::ViewerPartPoints::operator()(int _part, int _pos) {
  if (_part != FPart) {
    FPart = _part;
    FKept = FShape.KeptViewerPart(_part, FShape.GetPartSize(_part));
  }
  return FKept ? FKept[_pos] : FShape.GetPoint(_part, _pos);
}
