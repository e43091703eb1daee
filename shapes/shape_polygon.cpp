/*
 * Gives the polygon shape its working parts: rings are built point by point, clipped to a
 * rectangle, turned into screen buffers and measured. New points are first converted to layer
 * coordinates, then written by one of two append routines that keep the last ring closed as long
 * as no batch lock is held. The measures read back through GetPoint, whose coordinates depend on
 * the lock mode, so code that needs stored values switches the lock for a short scope. Locate
 * decides inside, outside or boundary for the point searches, while PolygonOuterRings tells outer
 * rings from holes for the centroid and the scan lines.
 */
#include "shapes/shape_polygon.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "foundation/orientation.h"
#include "shapes/geometry_routines.h"
#include "shapes/rectangle_clip.h"
#include "shapes/scan_line_points.h"
#include "shapes/shape_operation_hooks.h"
#include "styling/params_area.h"
#include "viewer/viewer.h"

TGIS_ShapePolygon::TGIS_ShapePolygon(const TGIS_Shape* _source, const shapes::RecordBlocks& _blocks,
                                     bool _mapped, int _uid, shapes::ShapeLayer* _layer,
                                     TGIS_DimensionType _dim)
    : TGIS_ShapePolygon(gisShapeTypePolygon, _source, _blocks, _mapped, _uid, _layer, _dim) {}

TGIS_ShapePolygon::TGIS_ShapePolygon(TGIS_ShapeType _type, const TGIS_Shape* _source,
                                     const shapes::RecordBlocks& _blocks, bool _mapped, int _uid,
                                     shapes::ShapeLayer* _layer, TGIS_DimensionType _dim)
    : TGIS_Shape(_type, _dim) {
  TGIS_Shape::Recreate(_source, _blocks, _mapped, _uid, _layer, _dim);
}

std::unique_ptr<TGIS_Shape> TGIS_ShapePolygon::CreateCopy() const {
  // The copy takes this shape as its source and keeps the dimension, but starts with uid 0 and no
  // layer, so it does not pass for the original in that layer.
  auto copy = std::make_unique<TGIS_ShapePolygon>(this, shapes::RecordBlocks{}, false, 0, nullptr,
                                                  FDimension);
  copy->MakeOwnGeometry();
  return copy;
}

int TGIS_ShapePolygon::SmartSize() {
  const auto& style = Params().Area();
  return SmartSizeFromField(style.SmartSizeField(), style.SmartSize());
}

std::unique_ptr<TGIS_Shape> TGIS_ShapePolygon::CreateEmpty(shapes::ShapeLayer* _layer,
                                                           TGIS_DimensionType _dim) const {
  return std::make_unique<TGIS_ShapePolygon>(nullptr, shapes::RecordBlocks{}, false, 0, _layer,
                                             _dim);
}

// Adding points.

namespace {

// Runs `mark` on each way out of a scope, early returns and exceptions included. Since it runs
// from a destructor, an exception leaving `mark` would end the program, and a copy of the object
// would run it a second time.
struct MarkAtEnd {
  std::function<void()> mark;
  ~MarkAtEnd() { mark(); }
};

}  // namespace

// Adds a point to the last ring and, outside a lock, closes the ring again. The first point goes
// in twice (A, A); adding B drops the repeat and leaves A, B, A; adding C leaves A, B, C, A. If
// the caller then closes the ring by adding A, it equals the first point and no further copy is
// written.
void TGIS_ShapePolygon::AppendClosing(const TGIS_Point3D& _stored, bool _3d) {
  const MarkAtEnd mark{[this] { MarkModified(true); }};
  MakeOwnGeometry();
  FIsFixed = false;
  // A point needs a ring to go to; a caller that forgot AddPart gets one.
  if (GetNumParts() == 0) AddPart();
  const int part = GetNumParts() - 1;
  auto append = [&](const TGIS_Point3D& p) {
    if (_3d) SetPoint3DInternal(part, -1, p);
    else SetPointInternal(part, -1, {p.X, p.Y});
  };
  if (GetPartSize(part) == 0) {
    append(_stored);
    if (lockMode == gisLockNone) append(_stored);
    return;
  }
  TGIS_Point3D first;
  {
    // `_stored` is in layer coordinates, so the first point must be read the same way or the
    // comparison below would mix two systems. The inner braces end the switch before lockMode is
    // tested again.
    const LockSwitch stored(*this, gisLockProjection);
    first = _3d ? GetPoint3D(part, 0) : GisPointTo3D(GetPoint(part, 0));
  }
  // Drops the old closing point, which is the last of the whole block because points only go to
  // the last ring. Inside a lock this is done only while lockModified is still false; this call's
  // own MarkModified runs on return, after the test.
  if (lockMode == gisLockNone || !lockModified) SetNumPointsInBlock(NumPointsInBlock() - 1);
  append(_stored);
  const bool same = _3d ? GisPoints3DEqual(_stored, first)
                        : GisPointsEqual(GisPoint3DTo2D(_stored), GisPoint3DTo2D(first));
  if (lockMode == gisLockNone && !same) append(first);
}

// Adds a point without comparing it with the first, so a repeat of the first point is kept: A, B,
// C, A plus A gives A, B, C, A, A. Inside a lock the point simply goes to the end and the ring is
// left as it is.
void TGIS_ShapePolygon::AppendUnconditional(const TGIS_Point3D& _stored, bool _3d) {
  const MarkAtEnd mark{[this] { MarkModified(true); }};
  MakeOwnGeometry();
  FIsFixed = false;
  if (GetNumParts() == 0) AddPart();
  const int part = GetNumParts() - 1;
  auto write = [&](int pos, const TGIS_Point3D& p) {
    if (_3d) SetPoint3DInternal(part, pos, p);
    else SetPointInternal(part, pos, {p.X, p.Y});
  };
  // The size is read before the block is shortened, and the positions are worked out from it. With
  // A, B, A it is 3: the new point goes over the old closing point at 2 and the first point is
  // written again at 3.
  const int n = GetPartSize(part);
  if (lockMode != gisLockNone) {
    write(n, _stored);
  } else if (n > 0) {
    TGIS_Point3D first;
    {
      const LockSwitch stored(*this, gisLockProjection);
      first = _3d ? GetPoint3D(part, 0) : GisPointTo3D(GetPoint(part, 0));
    }
    SetNumPointsInBlock(NumPointsInBlock() - 1);
    write(n - 1, _stored);
    write(n, first);
  } else {
    write(0, _stored);
    write(1, _stored);
  }
}

// This and AddPoint3D hand over to each other by FShape3D: a 3D shape gets Z and M of 0, a 2D
// shape loses both. They test the flag in opposite senses, so a call is passed on at most once.
void TGIS_ShapePolygon::AddPoint(const TGIS_Point& _ptg) {
  if (FShape3D) {
    AddPoint3D({_ptg.X, _ptg.Y, 0, 0});
    return;
  }
  AppendClosing(GisPointTo3D(ToLayer(_ptg)), false);
}

void TGIS_ShapePolygon::AddPoint3D(const TGIS_Point3D& _ptg) {
  if (!FShape3D) {
    AddPoint({_ptg.X, _ptg.Y});
    return;
  }
  AppendClosing(ToLayer3D(_ptg), true);
}

// Chooses between 2D and 3D as AddPoint does, but ends in the append that makes no comparison.
void TGIS_ShapePolygon::AddPointUnconditional(const TGIS_Point& _ptg) {
  if (FShape3D) {
    AddPointUnconditional3D({_ptg.X, _ptg.Y, 0, 0});
    return;
  }
  AppendUnconditional(GisPointTo3D(ToLayer(_ptg)), false);
}

void TGIS_ShapePolygon::AddPointUnconditional3D(const TGIS_Point3D& _ptg) {
  if (!FShape3D) {
    AddPointUnconditional({_ptg.X, _ptg.Y});
    return;
  }
  AppendUnconditional(ToLayer3D(_ptg), true);
}

// Clipping.

std::unique_ptr<TGIS_Shape> TGIS_ShapePolygon::ClipInto(std::unique_ptr<TGIS_Shape> _result,
                                                        const TGIS_Extent& _extent,
                                                        bool _internal, bool _3d,
                                                        const ClippedPartEvent& _partAdded) const {
  // Works on a result that is new and empty, ring by ring, and returns null when nothing useful is
  // left. The raw pointer is for use here; ownership stays with `_result`, so a null return also
  // destroys the shape.
  TGIS_Shape* result = _result.get();
  // The lock makes the add calls below append points as given instead of closing the ring after
  // each one.
  result->Lock(_internal ? gisLockInternal2 : gisLockInternal);
  ViewerPartPoints viewerPoints(*this);
  auto read = [&](int part, int pos) {
    return _3d ? GetPoint3D(part, pos) : GisPointTo3D(viewerPoints(part, pos));
  };

  // A shape wholly inside needs no cutting, so its rings are copied as they are. The last point of
  // each is left out because it repeats the first and closing the batch puts it back: A, B, C, A
  // is added as A, B, C.
  if (IsInsideExtent(_extent, gisInsideTypeFull)) {
    for (int part = 0; part < GetNumParts(); ++part) {
      result->AddPart();
      if (_partAdded) _partAdded(*result, part);
      for (int pos = 0; pos + 1 < GetPartSize(part); ++pos) {
        if (_3d) result->AddPoint3D(read(part, pos));
        else result->AddPoint(GetPoint(part, pos));
      }
    }
    result->Unlock();
    return _result;
  }

  auto addUnconditional = [&](const TGIS_Point3D& p) {
    if (_3d) result->AddPointUnconditional3D(p);
    else result->AddPointUnconditional(GisPoint3DTo2D(p));
  };
  // Every edge step adds up to three points; the scratch vector grows to what a ring needs.
  std::vector<TGIS_Point3D> scratch;
  for (int part = 0; part < GetNumParts(); ++part) {
    const int n = GetPartSize(part);
    if (n < 1) continue;
    const TGIS_Point3D p0 = read(part, 0);
    // An unusable first point drops the whole ring, since the clip starts and closes there. A
    // later one is only stepped over, which joins its neighbours: A, unusable, B is clipped as the
    // edge A to B.
    if (p0.Y > shapes::kUnusableCoordinate) continue;
    scratch.clear();
    // The zero-length edge gives the first point a clip step of its own; for a ring of one point
    // it is the only step there is.
    shapes::ClipEdgeToRectangle(p0, p0, _extent, scratch);
    TGIS_Point3D prev = p0;
    for (int pos = 1; pos < n; ++pos) {
      const TGIS_Point3D p = read(part, pos);
      if (p.Y > shapes::kUnusableCoordinate) continue;
      shapes::ClipEdgeToRectangle(prev, p, _extent, scratch);
      prev = p;
    }
    // Needed when the stored ring does not end on its first point, for example because its last
    // point was unusable and skipped.
    if (!GisPointsEqual(GisPoint3DTo2D(prev), GisPoint3DTo2D(p0)))
      shapes::ClipEdgeToRectangle(prev, p0, _extent, scratch);
    // A ring with nothing left gets no part, so ring numbers can shift. If ring 0 vanishes, ring 1
    // becomes part 0 of the result, and this is why the callback is given the source number.
    if (scratch.empty()) continue;
    result->AddPart();
    if (_partAdded) _partAdded(*result, part);
    for (const TGIS_Point3D& p : scratch) addUnconditional(p);
    // Closes the clipped ring by hand, as the unconditional add does not do it inside a lock. A
    // single point is written twice, so the ring still ends where it begins.
    if (scratch.size() == 1 ||
        !GisPointsEqual(GisPoint3DTo2D(scratch.back()), GisPoint3DTo2D(scratch.front())))
      addUnconditional(scratch.front());
  }
  if (result->IsEmpty()) return nullptr;
  result->Unlock();
  const TGIS_Extent e = result->Extent();
  // The comparisons are strict, so a result that only touches the border is dropped: with XMax of
  // 10, a box running from 10 to 10 fails 10 < 10. The 3D clip also drops a result without area.
  const bool overlaps = e.XMin < _extent.XMax && _extent.XMin < e.XMax && e.YMin < _extent.YMax &&
                        _extent.YMin < e.YMax;
  if (!overlaps || (_3d && result->Area() == 0)) return nullptr;
  return _result;
}

std::unique_ptr<TGIS_Shape> TGIS_ShapePolygon::ClipToExtent(const TGIS_Extent& _extent,
                                                            bool _internal) const {
  auto result = std::make_unique<TGIS_ShapePolygon>(nullptr, shapes::RecordBlocks{}, false, FUid,
                                                    FLayer, gisDimensionUnknown);
  CopyChangedFieldsTo(*result);
  CopyParamsTo(*result);
  return ClipInto(std::move(result), _extent, _internal, false, {});
}

std::unique_ptr<TGIS_Shape> TGIS_ShapePolygon::ClipToExtent3D(const TGIS_Extent& _extent,
                                                              bool _internal) const {
  // Unlike the 2D clip, the result is made with this shape's dimension, and points are read and
  // added with Z and M.
  auto result = std::make_unique<TGIS_ShapePolygon>(nullptr, shapes::RecordBlocks{}, false, FUid,
                                                    FLayer, FDimension);
  CopyChangedFieldsTo(*result);
  CopyParamsTo(*result);
  return ClipInto(std::move(result), _extent, _internal, true, {});
}

std::unique_ptr<TGIS_Shape> TGIS_ShapePolygon::CutAtChartEdges() const {
  // Classes that reuse this code under another shape type get null here, because the pieces are
  // built as a plain polygon.
  if (FShapeType != gisShapeTypePolygon) return nullptr;
  const std::vector<std::vector<TGIS_Point>> pieces = PartsCutAtChartEdges(true);
  if (pieces.empty()) return nullptr;
  return DrawingCopyOf(std::make_unique<TGIS_ShapePolygon>(nullptr, shapes::RecordBlocks{}, false,
                                                           FUid, FLayer, gisDimensionUnknown),
                       pieces);
}

// Screen buffers.

bool TGIS_ShapePolygon::PrepareDrawBuf(const shapes::ScreenMapping& _mapping,
                                       shapes::DrawBuffers& _buffers, int _tolerance,
                                       int& _parts) const {
  return BufferAllParts(_mapping, _buffers, _tolerance, _parts);
}

bool TGIS_ShapePolygon::PrepareDrawBufPart(const shapes::ScreenMapping& _mapping,
                                           shapes::DrawBuffers& _buffers, int _tolerance,
                                           int _part, int& _count) const {
  // The result is handed back through `_count`; the return value is false whatever was buffered.
  _count = BufferOnePart(_mapping, _buffers, _tolerance, _part, false);
  return false;
}

// Measures.

double TGIS_ShapePolygon::Distance2Part(const TGIS_Point& _ptg, double _prec, int _part,
                                        TGIS_Point& _proj) const {
  // For a point inside the ring, the search starts at the precision instead of at no distance, and
  // `_proj` stays the point itself unless an edge is nearer. With a precision of 10, an edge 4
  // away gives 3.8 and one 20 away gives 9.5; from outside, 4 stays 4.
  _proj = _ptg;
  const bool inside = _prec >= 0 && GisIsPointInsidePolygonPart(_ptg, this, _part);
  double d = inside ? std::fabs(_prec) : shapes::kNoDistance;
  const int size = GetPartSize(_part);
  if (size == 1) {
    _proj = GetPoint(_part, 0);
    d = GisPointDistance(_proj, _ptg);
  } else {
    for (int pos = 0; pos + 1 < size; ++pos) {
      const TGIS_Point a = GetPoint(_part, pos);
      const TGIS_Point b = GetPoint(_part, pos + 1);
      if (shapes::IsUnusable(a) || shapes::IsUnusable(b)) continue;
      const double e = GisPointToSegmentDistance(a, b, _ptg);
      if (e < d) {
        d = e;
        _proj = GisNearestPointOnSegment(a, b, _ptg);
      }
    }
  }
  return inside ? d * 0.95 : d;
}

TGIS_Point TGIS_ShapePolygon::Centroid() const {
  if (FIsEmpty) return {0, 0};
  const std::vector<int> outer = shapes::PolygonOuterRings(*this);
  // Sums are taken relative to the first point, because cross products of large map coordinates
  // would lose the digits that matter. The origin is added back at the end.
  const TGIS_Point origin = GetFirstPoint();
  double sx = 0;
  double sy = 0;
  double a = 0;
  for (int part = 0; part < GetNumParts(); ++part) {
    const int n = GetPartSize(part);
    if (n == 0) continue;
    double ringX = 0;
    double ringY = 0;
    double ringA = 0;
    // Starting from the last point brings in the closing edge. Where the ring already repeats its
    // first point, that edge has no length and adds nothing.
    TGIS_Point p = GisPointSubtract(GetPoint(part, n - 1), origin);
    for (int pos = 0; pos < n; ++pos) {
      const TGIS_Point q = GisPointSubtract(GetPoint(part, pos), origin);
      const double c = foundation::Cross(p, q);
      ringX += (p.X + q.X) * c / 6;
      ringY += (p.Y + q.Y) * c / 6;
      ringA += c / 2;
      p = q;
    }
    // Outer rings add and holes take away whichever way each runs.
    const bool hole = outer[static_cast<std::size_t>(part)] != part;
    // An outer ring of signed area -8 is flipped to 8, and a hole of 2 is flipped to -2, which
    // leaves 6.
    const double sign = (ringA < 0) != hole ? -1 : 1;
    sx += sign * ringX;
    sy += sign * ringY;
    a += sign * ringA;
  }
  // Without area there is nothing to divide by, so the middle of the box is used. Extent is in
  // layer coordinates and needs ToViewer, while the sums above were made from GetPoint and do not.
  if (a != 0) return {sx / a + origin.X, sy / a + origin.Y};
  const TGIS_Extent box = Extent();
  return ToViewer({(box.XMin + box.XMax) / 2, (box.YMin + box.YMax) / 2});
}

TGIS_Point TGIS_ShapePolygon::ScanLinePoint() const {
  // A line across each outer ring with its holes: islands one above another, or apart at the
  // middle height of the whole box, each have one of their own.
  shapes::RingGroupSet set;
  const std::vector<int> outer = shapes::PolygonOuterRings(*this);
  std::vector<int> groupOf(outer.size(), -1);
  for (int part = 0; part < GetNumParts(); ++part) {
    // Each part gets an entry, even one that joins no group, so that an index into `rings` is also
    // the part number stored in the groups.
    auto& ring = set.rings.emplace_back();
    for (int pos = 0; pos < GetPartSize(part); ++pos) ring.push_back(GetPoint(part, pos));
    const int first = outer[static_cast<std::size_t>(part)];
    if (first < 0) continue;
    int& group = groupOf[static_cast<std::size_t>(first)];
    if (group < 0) {
      group = static_cast<int>(set.groups.size());
      set.groups.emplace_back();
    }
    // With outer rings {0, 0, 2}, parts 0 and 1 form the first group and part 2 the second.
    set.groups[static_cast<std::size_t>(group)].push_back(part);
  }
  // Where rings cross one another, groups overlap and what one fills another may empty: the
  // widest point of a group that the whole polygon holds, else a line of each group across all
  // rings.
  for (const TGIS_Point& p : shapes::ScanLinePoints(set, false))
    if (Locate(p) == foundation::RingLocation::kInterior) return p;
  const std::vector<TGIS_Point> across = shapes::ScanLinePoints(set, true);
  return across.empty() ? GetFirstPoint() : across.front();
}

TGIS_Point TGIS_ShapePolygon::PointOnShape() const {
  // Without a lock, the search runs on stored coordinates and only the finished point is
  // projected. A caller that already holds a lock gets the point in the coordinates that lock
  // gives, with no projection added.
  const bool lockedHere = lockMode == gisLockNone;
  TGIS_Point result;
  {
    std::unique_ptr<LockSwitch> stored;
    // Held by pointer because the switch is conditional; it ends with the block, before the
    // projection.
    if (lockedHere) stored = std::make_unique<LockSwitch>(*this, gisLockInternal);
    // The centroid when it lies inside; else the middle of the widest stretch inside along lines
    // across the polygon's parts, which lies inside whatever holes the centroid falls in.
    result = Centroid();
    if (Locate(result) != foundation::RingLocation::kInterior) result = ScanLinePoint();
  }
  return lockedHere && FLayer ? FLayer->Project(result) : result;
}

double TGIS_ShapePolygon::AreaOver(
    const std::function<TGIS_Point(const TGIS_Point&)>& _convert) const {
  std::vector<std::vector<TGIS_Point>> rings;
  rings.reserve(static_cast<std::size_t>(GetNumParts()));
  for (int part = 0; part < GetNumParts(); ++part) {
    std::vector<TGIS_Point>& ring = rings.emplace_back();
    for (int pos = 0; pos < GetPartSize(part); ++pos) {
      const TGIS_Point p = _convert(GetPoint(part, pos));
      // A point that could not be projected or converted is left out of its ring.
      if (!shapes::IsUnusable(p) && std::isfinite(p.X) && std::isfinite(p.Y)) ring.push_back(p);
    }
  }
  return shapes::EvenOddArea(rings);
}

double TGIS_ShapePolygon::Area() const {
  return AreaOver([](const TGIS_Point& p) { return p; });
}

double TGIS_ShapePolygon::Length() const {
  // Adds up the edges of all rings, holes included. The closing edge counts because the ring
  // stores its first point again at the end.
  double length = 0;
  for (int part = 0; part < GetNumParts(); ++part) {
    const int n = GetPartSize(part);
    for (int pos = 0; pos + 1 < n; ++pos) {
      const TGIS_Point a = GetPoint(part, pos);
      const TGIS_Point b = GetPoint(part, pos + 1);
      if (!shapes::IsUnusable(a) && !shapes::IsUnusable(b)) length += GisPointDistance(a, b);
    }
  }
  return length;
}

double TGIS_ShapePolygon::PartLength(int _part) const {
  // A ring number out of range gives 0. A square of side 2 is stored as five points, so four edges
  // are added and the result is 8.
  if (_part < 0 || _part >= GetNumParts()) return 0;
  double length = 0;
  const int n = GetPartSize(_part);
  for (int pos = 0; pos + 1 < n; ++pos)
    length += GisPointDistance(GetPoint(_part, pos), GetPoint(_part, pos + 1));
  return length;
}

bool TGIS_ShapePolygon::IsInsideCircle(const TGIS_Point& _center, double _range,
                                       TGIS_InsideType _itype) const {
  if (FIsEmpty) return false;
  const TGIS_Extent e = Extent();
  // The box can only rule the shape out. With centre (0, 0) and range 5, a box starting at (4, 4)
  // passes although its corner is about 5.66 away, so the exact tests must follow.
  if (e.XMin > _center.X + _range || e.XMax < _center.X - _range ||
      e.YMin > _center.Y + _range || e.YMax < _center.Y - _range)
    return false;
  auto anyVertex = [&](auto&& test) {
    for (int part = 0; part < GetNumParts(); ++part)
      for (int pos = 0; pos < GetPartSize(part); ++pos)
        if (test(GetPoint(part, pos))) return true;
    return false;
  };
  switch (_itype) {
    case gisInsideTypeFull:
      // Vertices are enough here: a circle is convex, so an edge with both ends inside it stays
      // inside.
      return !anyVertex([&](const TGIS_Point& p) { return GisPointDistance(_center, p) > _range; });
    case gisInsideTypeCentroid:
      return GisPointDistance(_center, Centroid()) <= _range;
    case gisInsideTypePartial:
      if (anyVertex([&](const TGIS_Point& p) { return GisPointDistance(_center, p) <= _range; }))
        return true;
      // Covers a circle lying wholly within the area, far from any edge. The edge loop after it
      // finds edges that cross the circle with both ends outside, such as (-5, 0.5) to (5, 0.5)
      // for range 1 around (0, 0).
      if (GisIsPointInsidePolygon(_center, this)) return true;
      for (int part = 0; part < GetNumParts(); ++part)
        for (int pos = 0; pos + 1 < GetPartSize(part); ++pos)
          if (GisPointToSegmentDistance(GetPoint(part, pos), GetPoint(part, pos + 1), _center) <=
              _range)
            return true;
      return false;
    default:
      return false;
  }
}

bool TGIS_ShapePolygon::IsCommonPoint(const TGIS_Shape* _shape) const {
  if (!_shape || FIsEmpty || _shape->IsEmpty()) return false;
  // Lines and polygons are asked with the roles swapped: the other shape tests itself against this
  // polygon. Types other than these and points share nothing by this test.
  if (_shape->ShapeType() == gisShapeTypeArc || _shape->ShapeType() == gisShapeTypePolygon)
    return _shape->IsInsidePolygon(this, gisInsideTypePartial);
  if (_shape->ShapeType() != gisShapeTypePoint && _shape->ShapeType() != gisShapeTypeMultiPoint)
    return false;
  // A point is common when it lies inside the polygon or on its boundary.
  for (int part = 0; part < _shape->GetNumParts(); ++part)
    for (int k = 0; k < _shape->GetPartSize(part); ++k)
      if (Locate(_shape->GetPoint(part, k)) != foundation::RingLocation::kExterior) return true;
  return false;
}

foundation::RingLocation TGIS_ShapePolygon::Locate(const TGIS_Point& _ptg) const {
  // One counter takes the edges of all rings, which makes holes work without being known as such:
  // from a point in a hole the ray crosses the hole and the outer ring, two crossings, so the
  // point is outside.
  foundation::RayCrossings ray(_ptg);
  for (int ring = 0; ring < GetNumParts(); ++ring) {
    const int n = GetPartSize(ring);
    for (int pos = 0; pos < n; ++pos)
      ray.AddEdge(GetPoint(ring, pos == 0 ? n - 1 : pos - 1), GetPoint(ring, pos));
  }
  return ray.Location();
}
