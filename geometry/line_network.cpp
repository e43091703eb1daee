// Tools that clean a network of lines against the shapes around one of them: the same geometry
// found in a list (FindSameOnList, ArcFind), line ends snapped onto neighbouring vertices
// (ArcMakeConnected) and lines broken where others cross them (ArcSplitOnCross).

#include <algorithm>
#include <cmath>

#include "geometry/line_breaks.h"
#include "geometry/topology.h"
#include "shapes/geometry_routines.h"
#include "shapes/shape_arc.h"

namespace {

using geometry::ExPoint;
using geometry::MarkSegment;

// This box only feeds the cheap rejections made before vertices are read. The lock level decides
// between the projected and the plain extent, so read a shape's box through here rather than
// straight from the shape.
TGIS_Extent ExtentOf(const TGIS_Shape& _shp) {
  return _shp.LockLevel() < gisLockProjection ? _shp.ProjectedExtent() : _shp.Extent();
}

// The comparisons are inclusive, so boxes that merely touch overlap: X ranges 0..5 and 5..9 pass.
// A line ending exactly on the edge of another's box therefore stays a candidate.
bool ExtentsOverlap(const TGIS_Extent& _a, const TGIS_Extent& _b) {
  return _a.XMin <= _b.XMax && _b.XMin <= _a.XMax && _a.YMin <= _b.YMax && _b.YMin <= _a.YMax;
}

// Identity goes by uid and layer, not by address, so two objects that agree in both count as one
// shape.
bool SameShape(const TGIS_Shape& _a, const TGIS_Shape& _b) {
  return _a.Uid() == _b.Uid() && _a.Layer() == _b.Layer();
}

// Exact, without tolerance: vertices a hair apart are different positions here.
bool SamePosition(const TGIS_Point& _a, const TGIS_Point& _b) {
  return _a.X == _b.X && _a.Y == _b.Y;
}

// Vertices are compared in stored order and in X and Y only, so the same line drawn backwards
// differs, while one with other Z or M values does not. Part counts and sizes are matched first,
// which keeps every index of the last loop valid in both shapes.
bool SameGeometry(const TGIS_Shape& _a, const TGIS_Shape& _b) {
  if (_a.GetNumParts() != _b.GetNumParts()) return false;
  for (int part = 0; part < _a.GetNumParts(); ++part)
    if (_a.GetPartSize(part) != _b.GetPartSize(part)) return false;
  for (int part = 0; part < _a.GetNumParts(); ++part)
    for (int pos = 0; pos < _a.GetPartSize(part); ++pos)
      if (!SamePosition(_a.GetPoint(part, pos), _b.GetPoint(part, pos))) return false;
  return true;
}

// A vertex near a line end: how many candidate vertices stand exactly there, and how far.
struct SnapRecord {
  // Counts vertices, not shapes: a closed part whose first and last vertex coincide brings 2 by
  // itself.
  int count = 0;
  double distance = 0;
  TGIS_Point position;
};

// Where line end `_end` goes: a vertex shared by several lines exactly at it at once, else the
// most shared one, then the nearest, then the first met; `_end` itself without any record.
TGIS_Point SnapTarget(const TGIS_Point& _end, const std::vector<TGIS_Shape*>& _candidates,
                      double _tolerance, bool& _moved) {
  std::vector<SnapRecord> records;
  for (const TGIS_Shape* shape : _candidates) {
    for (int part = 0; part < shape->GetNumParts(); ++part) {
      const int size = shape->GetPartSize(part);
      if (size < 2) continue;
      for (int pos = 0; pos < size; ++pos) {
        const TGIS_Point vertex = shape->GetPoint(part, pos);
        const double distance = GisPointDistance(vertex, _end);
        if (distance > _tolerance) continue;
        // Vertices at one position share a record, and its count decides the choice below.
        auto same = std::find_if(records.begin(), records.end(), [&](const SnapRecord& r) {
          return SamePosition(r.position, vertex);
        });
        if (same != records.end()) {
          ++same->count;
          continue;
        }
        records.push_back({1, distance, vertex});
        // A part's second vertex is not looked at once its first one made a record.
        if (pos == 0) ++pos;
      }
    }
  }
  if (records.empty()) return _end;
  const SnapRecord* chosen = nullptr;
  // A single vertex exactly at the end does not win at once. With records of count 1 at distance 0
  // and count 3 at distance 0.2, the second is chosen and the end moves by 0.2. Only a count above
  // 1 at distance 0 stops the search.
  for (const SnapRecord& record : records) {
    if (record.count > 1 && record.distance == 0) {
      chosen = &record;
      break;
    }
    if (!chosen || record.count > chosen->count ||
        (record.count == chosen->count && record.distance < chosen->distance))
      chosen = &record;
  }
  // The flag is only raised, never cleared, so one variable can collect the moves of both ends of
  // all parts.
  if (chosen->distance > 0) _moved = true;
  return chosen->position;
}

}  // namespace

// Returns an index into the list, or -1 for a null shape or no match. The shape itself may stand
// in the list, since entries of its identity are passed over.
int TGIS_Topology::FindSameOnList(const std::vector<TGIS_Shape*>& _list, TGIS_Shape* _shp) {
  if (!_shp) return -1;
  const TGIS_Extent extent = ExtentOf(*_shp);
  for (const TGIS_Shape* entry : _list) {
    if (!entry || entry->IsDeleted() || SameShape(*entry, *_shp)) continue;
    // The extent test comes before the comparison of all vertices, which is the costly step.
    if (!entry->IsInsideExtent(extent, gisInsideTypePartial)) continue;
    if (!SameGeometry(*entry, *_shp)) continue;
    for (size_t i = 0; i < _list.size(); ++i)
      if (_list[i] && SameShape(*_list[i], *entry)) return static_cast<int>(i);
  }
  return -1;
}

// The index is overwritten in either case and holds -1 when the result is false.
bool TGIS_Topology::ArcFind(TGIS_ShapeArc* _arc, const std::vector<TGIS_Shape*>& _shplist,
                            int& _idx) {
  _idx = FindSameOnList(_shplist, _arc);
  return _idx >= 0;
}

// Only the first and last vertex of each part can move; those between are copied as they are. Null
// means that no end moved or no arc was given, so the caller keeps its arc; otherwise it owns the
// new shape.
std::unique_ptr<TGIS_Shape> TGIS_Topology::ArcMakeConnected(
    TGIS_ShapeArc* _arc, const std::vector<TGIS_Shape*>& _shplist) {
  if (!_arc) return nullptr;
  const TGIS_Extent extent = ExtentOf(*_arc);
  std::vector<TGIS_Shape*> candidates;
  // The arc is left out of its own candidates, or its ends would find themselves and its
  // neighbouring vertices as targets.
  for (TGIS_Shape* entry : _shplist)
    if (entry && !entry->IsDeleted() && !SameShape(*entry, *_arc) &&
        ExtentsOverlap(ExtentOf(*entry), extent))
      candidates.push_back(entry);

  std::unique_ptr<TGIS_Shape> result = _arc->CreateCopy();
  result->Reset();
  bool changed = false;
  for (int part = 0; part < _arc->GetNumParts(); ++part) {
    result->AddPart();
    const int size = _arc->GetPartSize(part);
    // The part has already been added, so an empty one keeps its place and later parts keep their
    // numbers.
    if (size == 0) continue;
    // The ends keep their Z and M where they move.
    TGIS_Point3D first = _arc->GetPoint3D(part, 0);
    TGIS_Point3D last = _arc->GetPoint3D(part, size - 1);
    const TGIS_Point firstAt =
        SnapTarget(GisPoint3DTo2D(first), candidates, Tolerance(), changed);
    const TGIS_Point lastAt = SnapTarget(GisPoint3DTo2D(last), candidates, Tolerance(), changed);
    first.X = firstAt.X;
    first.Y = firstAt.Y;
    last.X = lastAt.X;
    last.Y = lastAt.Y;
    result->AddPoint3D(first);
    for (int pos = 1; pos < size - 1; ++pos) result->AddPoint3D(_arc->GetPoint3D(part, pos));
    // A part of one point has the same vertex as first and last, and it is written once.
    if (size > 1) result->AddPoint3D(last);
  }
  if (!changed) return nullptr;
  ClearShape(result.get());
  return result;
}

// The result is one shape with a part for each piece, not a shape for each piece. Null means there
// was nothing to break, the kind is neither arc nor polygon, or the tolerance could not be
// prepared.
std::unique_ptr<TGIS_Shape> TGIS_Topology::ArcSplitOnCross(
    TGIS_Shape* _shp, const std::vector<TGIS_Shape*>& _shplist) {
  if (!_shp || (_shp->ShapeType() != gisShapeTypeArc && _shp->ShapeType() != gisShapeTypePolygon))
    return nullptr;
  pshape1 = _shp;
  pshape2 = nullptr;
  if (!PrepareTolerance()) return nullptr;

  const TGIS_Extent extent = ExtentOf(*_shp);
  // Stricter than SameShape: an entry with the same uid and layer but another TagInternal still
  // breaks the shape.
  const auto isItself = [&](const TGIS_Shape& _entry) {
    return SameShape(_entry, *_shp) && _entry.TagInternal == _shp->TagInternal;
  };
  // All parts lie in one flat list, and IsPartStart alone tells them apart later. Both ends of a
  // part begin as breaks.
  std::vector<ExPoint> points;
  for (int part = 0; part < _shp->GetNumParts(); ++part) {
    const int size = _shp->GetPartSize(part);
    for (int pos = 0; pos < size; ++pos)
      points.push_back({_shp->GetPoint3D(part, pos), pos == 0 || pos == size - 1, pos == 0});
  }

  bool changed = false;
  for (const TGIS_Shape* entry : _shplist) {
    if (!entry || entry->IsDeleted() || isItself(*entry) ||
        !ExtentsOverlap(ExtentOf(*entry), extent))
      continue;
    for (int part = 0; part < entry->GetNumParts(); ++part) {
      for (int pos = 0; pos + 1 < entry->GetPartSize(part); ++pos) {
        const TGIS_Point a = entry->GetPoint(part, pos);
        const TGIS_Point b = entry->GetPoint(part, pos + 1);
        // A segment of no length has no direction to cross with.
        if (SamePosition(a, b)) continue;
        // The list grows as it is marked, so each further segment is tested against the points
        // inserted before it.
        if (MarkSegment(points, a, b, Tolerance())) changed = true;
      }
    }
  }
  if (!changed) return nullptr;

  std::unique_ptr<TGIS_Shape> result = _shp->CreateCopy();
  result->Reset();
  // A part P0, P1, P2 with a crossing X inserted after P0 comes out as P0, X and X, P1, P2. P2 is
  // marked as a break too, but as the last of its part it opens no piece, which would hold a
  // single point.
  for (size_t i = 0; i < points.size(); ++i) {
    const ExPoint& point = points[i];
    const bool lastOfPart = i + 1 == points.size() || points[i + 1].IsPartStart;
    if (i == 0 || point.IsPartStart) result->AddPart();
    result->AddPoint3D(point.Point);
    // A crossing inside an input part ends a piece; the next begins at the same point.
    if (point.IsCross && !point.IsPartStart && !lastOfPart) {
      result->AddPart();
      result->AddPoint3D(point.Point);
    }
  }
  return result;
}
