/*
 * Builds, clips, measures and hit-tests surfaces made of typed parts. ReadMultiPatchFaces turns
 * the parts into triangles and polygons of rings, and the area, the centre, the point tests and
 * the clipping of triangle parts work from those faces. The first ring of a polygon counts as its
 * outer ring and the later ones as holes, by index alone. Construction and Recreate both finish in
 * TakeMultiPatchData, which needs the geometry to be in place already.
 */
#include "shapes/shape_multipatch.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <vector>

#include "foundation/orientation.h"
#include "shapes/multipatch_faces.h"
#include "shapes/geometry_routines.h"
#include "shapes/scan_line_points.h"

TGIS_ShapeMultiPatch::TGIS_ShapeMultiPatch(const TGIS_Shape* _source, const shapes::RecordBlocks& _blocks,
                                           bool _mapped, int _uid, shapes::ShapeLayer* _layer,
                                           TGIS_DimensionType _dim)
    : TGIS_ShapePolygon(gisShapeTypeMultiPatch, _source, _blocks, _mapped, _uid, _layer, _dim) {
  TakeMultiPatchData(_source);
}

void TGIS_ShapeMultiPatch::Recreate(const TGIS_Shape* _source, const shapes::RecordBlocks& _blocks,
                                    bool _mapped, int _uid, shapes::ShapeLayer* _layer,
                                    TGIS_DimensionType _dim) {
  // Has to come first: it brings in the geometry and, from a polygon source, that source's shape
  // type, which the next call sets back to multipatch.
  TGIS_Shape::Recreate(_source, _blocks, _mapped, _uid, _layer, _dim);
  TakeMultiPatchData(_source);
}

// Resets all four data sets and their flags before copying, because CopyDataTo writes just the
// sets the source has. Without the reset, a source with normals alone would leave old materials in
// place.
void TGIS_ShapeMultiPatch::TakeMultiPatchData(const TGIS_Shape* _source) {
  // A polygon source hands over its type with its geometry; the rings become plain rings.
  FShapeType = gisShapeTypeMultiPatch;
  EnsurePartTypes();
  FMaterials = TGIS_Materials();
  FTextures = TGIS_Textures();
  FNormals = TGIS_Normals();
  FPartDescriptors = TGIS_PartDescriptors();
  FHasMaterials = FHasTextures = FHasNormals = FHasPartDescriptors = false;
  // The cast gives null for a null source and for other kinds of shape, and the data sets then
  // stay empty.
  if (const auto* source = dynamic_cast<const TGIS_ShapeMultiPatch*>(_source))
    source->CopyDataTo(*this);
}

// Adds to the target and never clears a flag there, so a target that may hold older data has to be
// reset beforehand.
void TGIS_ShapeMultiPatch::CopyDataTo(TGIS_ShapeMultiPatch& _target) const {
  if (&_target == this) return;
  if (FHasMaterials) {
    _target.FMaterials.Assign(FMaterials);
    _target.FHasMaterials = true;
  }
  if (FHasTextures) {
    _target.FTextures.Assign(FTextures);
    _target.FHasTextures = true;
  }
  if (FHasNormals) {
    _target.FNormals.Assign(FNormals);
    _target.FHasNormals = true;
  }
  if (FHasPartDescriptors) {
    _target.FPartDescriptors.Assign(FPartDescriptors);
    _target.FHasPartDescriptors = true;
  }
}

// The copy has no layer and uid 0. The constructor takes the geometry from this shape, and
// MakeOwnGeometry then makes the copy hold its own.
std::unique_ptr<TGIS_Shape> TGIS_ShapeMultiPatch::CreateCopy() const {
  auto copy = std::make_unique<TGIS_ShapeMultiPatch>(this, shapes::RecordBlocks{}, false, 0,
                                                     nullptr, FDimension);
  copy->MakeOwnGeometry();
  return copy;
}

std::unique_ptr<TGIS_Shape> TGIS_ShapeMultiPatch::CreateEmpty(shapes::ShapeLayer* _layer,
                                                              TGIS_DimensionType _dim) const {
  return std::make_unique<TGIS_ShapeMultiPatch>(nullptr, shapes::RecordBlocks{}, false, 0, _layer,
                                                _dim);
}

// Takes one of three ways. Without triangle parts the rings are cut directly by ClipInto. With
// them, a shape wholly inside is appended as it stands, and any other is rebuilt as rings in a
// temporary multipatch, on which this method is called again. The triangles are outer rings by
// then, so the second call takes the ring path and the recursion ends.
std::unique_ptr<TGIS_Shape> TGIS_ShapeMultiPatch::ClipWithTypes(const TGIS_Extent& _extent,
                                                                bool _internal, bool _3d) const {
  auto result = std::make_unique<TGIS_ShapeMultiPatch>(
      nullptr, shapes::RecordBlocks{}, false, FUid, FLayer, _3d ? FDimension : gisDimensionUnknown);
  CopyChangedFieldsTo(*result);
  CopyParamsTo(*result);
  CopyDataTo(*result);
  // One strip, fan or triangle part is enough to send the whole shape, its rings included, down
  // the face-by-face path.
  const bool triangles = [&] {
    for (int part = 0; part < GetNumParts(); ++part) {
      const TGIS_PartType type = GetPartType(part);
      if (type == gisPartTypeTriangleStrip || type == gisPartTypeTriangleFan ||
          type == gisPartTypeTriangle)
        return true;
    }
    return false;
  }();
  if (triangles) {
    // Every part wholly inside comes as it is, strips and fans with all their points.
    if (IsInsideExtent(_extent, gisInsideTypeFull)) {
      result->AppendGeometry(this);
      return result;
    }
    // Cut, the triangles are clipped face by face: each becomes a ring of its own.
    TGIS_ShapeMultiPatch faces(nullptr, shapes::RecordBlocks{}, false, FUid, FLayer, FDimension);
    // The second call copies the data sets from this temporary shape, so it must hold them before
    // it is clipped.
    CopyDataTo(faces);
    faces.Lock(gisLockInternal);
    const shapes::MultiPatchFaces read = shapes::ReadMultiPatchFaces(*this);
    for (const auto& surface : read.surfaces)
      for (const auto& triangle : surface.triangles) {
        faces.AddPart();
        faces.SetPartType(faces.GetNumParts() - 1, gisPartTypeOuterRing);
        // The first corner goes in again to close the ring: corners 4, 5, 6 become the ring 4, 5,
        // 6, 4.
        for (const int pos : {triangle[0], triangle[1], triangle[2], triangle[0]})
          faces.AddPointUnconditional3D(GetPoint3D(surface.part, pos));
      }
    for (const auto& polygon : read.polygons)
      for (const int part : polygon) {
        faces.AddPart();
        // Ring parts keep their own type, so that a hole is still a hole in the second call.
        faces.SetPartType(faces.GetNumParts() - 1, GetPartType(part));
        for (int pos = 0; pos < GetPartSize(part); ++pos)
          faces.AddPointUnconditional3D(GetPoint3D(part, pos));
      }
    faces.Unlock();
    return faces.ClipWithTypes(_extent, _internal, _3d);
  }
  return ClipInto(std::move(result), _extent, _internal, _3d,
                  [this](TGIS_Shape& _result, int _sourcePart) {
                    // Types the last part of the result, so it has to run after a ring is added
                    // and before the next one follows.
                    _result.SetPartType(_result.GetNumParts() - 1, GetPartType(_sourcePart));
                  });
}

std::unique_ptr<TGIS_Shape> TGIS_ShapeMultiPatch::ClipToExtent(const TGIS_Extent& _extent,
                                                               bool _internal) const {
  return ClipWithTypes(_extent, _internal, false);
}

std::unique_ptr<TGIS_Shape> TGIS_ShapeMultiPatch::ClipToExtent3D(const TGIS_Extent& _extent,
                                                                 bool _internal) const {
  return ClipWithTypes(_extent, _internal, true);
}

// Adds up twice the area of each face with the shoelace sum and halves once at the end. For the
// triangle (0,0), (4,0), (4,3) the only edge with a non-zero cross product is the one from (4,0)
// to (4,3), giving 12 and so an area of 6.
double TGIS_ShapeMultiPatch::AreaOver(
    const std::function<TGIS_Point(const TGIS_Point&)>& _convert) const {
  // Sums are taken about the first usable point, so that far-off coordinates keep their digits.
  bool haveOrigin = false;
  TGIS_Point origin;
  const auto twiceArea = [&](int _part, std::span<const int> _positions) {
    double sum = 0;
    // Starting from the last point brings in the closing edge. A ring that repeats its first point
    // at the end loses nothing, as an edge between equal points adds 0.
    TGIS_Point a = _convert(GetPoint(_part, _positions.back()));
    for (const int pos : _positions) {
      const TGIS_Point b = _convert(GetPoint(_part, pos));
      // The origin is chosen once, after conversion, and serves all faces. No edge is summed
      // before it is set, because an edge needs a usable end point and the first such point
      // becomes the origin.
      if (!haveOrigin && !shapes::IsUnusable(b)) origin = b, haveOrigin = true;
      if (!shapes::IsUnusable(a) && !shapes::IsUnusable(b))
        sum += foundation::Cross(GisPointSubtract(a, origin), GisPointSubtract(b, origin));
      a = b;
    }
    return std::fabs(sum);
  };
  const shapes::MultiPatchFaces faces = shapes::ReadMultiPatchFaces(*this);
  double twice = 0;
  for (const auto& surface : faces.surfaces)
    for (const auto& triangle : surface.triangles) twice += twiceArea(surface.part, triangle);
  std::vector<int> ring;
  for (const auto& polygon : faces.polygons) {
    double face = 0;
    for (std::size_t i = 0; i < polygon.size(); ++i) {
      ring.resize(static_cast<std::size_t>(GetPartSize(polygon[i])));
      // Lists the positions 0 to n - 1, so that the same lambda serves whole rings and the three
      // corners of a triangle.
      for (std::size_t pos = 0; pos < ring.size(); ++pos) ring[pos] = static_cast<int>(pos);
      // An outer ring of twice 100 with a hole of twice 25 leaves 200 - 50 = 150, which is 75
      // after halving.
      face += i == 0 ? twiceArea(polygon[i], ring) : -twiceArea(polygon[i], ring);
    }
    // Holes that cross out of their outer ring can outweigh it: such a face covers nothing.
    twice += std::max(face, 0.0);
  }
  return twice / 2;
}

namespace {

// A face's twice signed area and the sums of its centre weighted by that area (times six),
// about `_origin`.
struct FaceMoments {
  double Area2 = 0;
  double X = 0;
  double Y = 0;
  // A sign of -1 takes a hole out of all three sums alike, which moves the centre away from the
  // hole.
  void Add(const FaceMoments& _other, double _sign) {
    Area2 += _sign * _other.Area2;
    X += _sign * _other.X;
    Y += _sign * _other.Y;
  }
};

// Shoelace sums of one ring about the origin. For (0,0), (3,0), (0,3) about (0,0) the edge from
// (3,0) to (0,3) gives c = 9, so Area2 is 9 and X and Y are 27, and the centre is 27 / (3 * 9) = 1
// both ways.
template <class PointAt>
FaceMoments RingMoments(std::size_t _count, PointAt&& _at, const TGIS_Point& _origin) {
  FaceMoments m;
  // Without this return, _count - 1 would wrap round to a huge index.
  if (_count == 0) return m;
  TGIS_Point p = GisPointSubtract(_at(_count - 1), _origin);
  for (std::size_t i = 0; i < _count; ++i) {
    const TGIS_Point q = GisPointSubtract(_at(i), _origin);
    const double c = foundation::Cross(p, q);
    m.Area2 += c;
    m.X += (p.X + q.X) * c;
    m.Y += (p.Y + q.Y) * c;
    p = q;
  }
  // Each face counts by its size, whichever way it runs.
  if (m.Area2 < 0) {
    // All three change sign together, so the ring's centre stays where it is while its weight
    // becomes positive. Otherwise two faces running opposite ways would cancel out.
    m.Area2 = -m.Area2;
    m.X = -m.X;
    m.Y = -m.Y;
  }
  return m;
}

}  // namespace

// Sums the moments of all faces about the first point, divides by three times the doubled area and
// adds the first point back. An empty shape gives (0, 0).
TGIS_Point TGIS_ShapeMultiPatch::Centroid() const {
  if (FIsEmpty) return {0, 0};
  const TGIS_Point origin = GetFirstPoint();
  const shapes::MultiPatchFaces faces = shapes::ReadMultiPatchFaces(*this);
  FaceMoments sum;
  for (const auto& surface : faces.surfaces)
    for (const auto& triangle : surface.triangles)
      sum.Add(RingMoments(3, [&](std::size_t _i) { return GetPoint(surface.part, triangle[_i]); },
                          origin),
              1);
  for (const auto& polygon : faces.polygons) {
    FaceMoments face;
    for (std::size_t i = 0; i < polygon.size(); ++i) {
      const int part = polygon[i];
      face.Add(RingMoments(static_cast<std::size_t>(GetPartSize(part)),
                           [&](std::size_t _k) { return GetPoint(part, static_cast<int>(_k)); },
                           origin),
               i == 0 ? 1 : -1);
    }
    // A face whose holes equal or outweigh its outer ring is left out, in line with AreaOver.
    if (face.Area2 > 0) sum.Add(face, 1);
  }
  // Faces with no area in plan, such as those of an upright wall, leave the sum at 0. Dividing
  // would then fail, so the polygon's centre is used instead.
  if (sum.Area2 > 0) return {sum.X / (3 * sum.Area2) + origin.X, sum.Y / (3 * sum.Area2) + origin.Y};
  return TGIS_ShapePolygon::Centroid();
}

bool TGIS_ShapeMultiPatch::IsCommonPoint(const TGIS_Shape* _shape) const {
  if (!_shape || FIsEmpty || _shape->IsEmpty()) return false;
  // Lines and areas are compared through the polygon's test; only points and multipoints are held
  // against the faces.
  if (_shape->ShapeType() != gisShapeTypePoint && _shape->ShapeType() != gisShapeTypeMultiPoint)
    return TGIS_ShapePolygon::IsCommonPoint(_shape);
  const shapes::MultiPatchFaces faces = shapes::ReadMultiPatchFaces(*this);
  // Tells whether a face holds the point. Triangles are tested one by one, while all rings of a
  // polygon feed a single crossing count, so that a hole's edges offset those of the outer ring
  // around it. A point on a boundary is not exterior and therefore counts as held.
  const auto held = [&](const TGIS_Point& _p) {
    for (const auto& surface : faces.surfaces)
      for (const auto& triangle : surface.triangles)
        if (foundation::LocateInRing(_p, 3, [&](std::size_t _i) {
              return GetPoint(surface.part, triangle[_i]);
            }) != foundation::RingLocation::kExterior)
          return true;
    for (const auto& polygon : faces.polygons) {
      foundation::RayCrossings ray(_p);
      for (const int part : polygon) {
        const int n = GetPartSize(part);
        for (int pos = 0; pos < n; ++pos)
          ray.AddEdge(GetPoint(part, pos == 0 ? n - 1 : pos - 1), GetPoint(part, pos));
      }
      if (ray.Location() != foundation::RingLocation::kExterior) return true;
    }
    return false;
  };
  for (int part = 0; part < _shape->GetNumParts(); ++part)
    for (int k = 0; k < _shape->GetPartSize(part); ++k)
      if (held(_shape->GetPoint(part, k))) return true;
  return false;
}

TGIS_Point TGIS_ShapeMultiPatch::PointOnShape() const {
  if (FIsEmpty) return {0, 0};
  // The faces as groups of rings: each triangle, and each polygon's rings.
  const shapes::MultiPatchFaces faces = shapes::ReadMultiPatchFaces(*this);
  shapes::RingGroupSet set;
  const auto addGroup = [&] { return &set.groups.emplace_back(); };
  for (const auto& surface : faces.surfaces)
    for (const auto& triangle : surface.triangles) {
      // The index is read before the ring is added, so it is the one the new ring will get.
      addGroup()->push_back(static_cast<int>(set.rings.size()));
      auto& ring = set.rings.emplace_back();
      for (const int corner : triangle) ring.push_back(GetPoint(surface.part, corner));
    }
  for (const auto& polygon : faces.polygons) {
    // The pointer stays valid through the loop because only set.rings grows there; the next group
    // is added after its last use.
    std::vector<int>* group = addGroup();
    for (const int part : polygon) {
      group->push_back(static_cast<int>(set.rings.size()));
      auto& ring = set.rings.emplace_back();
      for (int pos = 0; pos < GetPartSize(part); ++pos) ring.push_back(GetPoint(part, pos));
    }
  }
  // The centre when it lies inside a face, else a point inside the face a line crosses widest.
  const TGIS_Point centre = Centroid();
  // Each group is asked on its own, so a centre that falls in a gap between faces or in a hole is
  // not accepted for lying within the outline.
  for (std::size_t group = 0; group < set.groups.size(); ++group)
    if (shapes::InsideGroup(set, group, centre)) return centre;
  const std::vector<TGIS_Point> inside = shapes::ScanLinePoints(set, false);
  // With no stretch inside any face, as when all are flat lines in plan, the first point is the
  // answer.
  return inside.empty() ? GetFirstPoint() : inside.front();
}
