#include "tools/geomop/validity.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <numeric>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "foundation/orientation.h"
#include "geometry/ring_noding.h"
#include "geometry/topology.h"
#include "geometry/wkt_ring_groups.h"
#include "shapes/shape.h"
#include "tools/geomop/request.h"

namespace geomop {
namespace {

std::string Count(int _n, const char* _what) {
  return std::to_string(_n) + ' ' + _what + (_n == 1 ? "" : "s");
}

// Points that differ from the one before them in their part: a corner typed twice is no fault.
int DistinctPoints(const TGIS_Shape& _shape) {
  int count = 0;
  for (int part = 0; part < _shape.GetNumParts(); ++part)
    for (int i = 0; i < _shape.GetPartSize(part); ++i)
      if (i == 0 || !GisPointsEqual(_shape.GetPoint(part, i), _shape.GetPoint(part, i - 1)))
        ++count;
  return count;
}

// Whether the ring's corners all lie on one line (exactly): it encloses nothing.
bool Flat(const TGIS_Shape& _shape, int _part) {
  const int n = _shape.GetPartSize(_part);
  if (n == 0) return true;
  const TGIS_Point first = _shape.GetPoint(_part, 0);
  int other = 1;
  while (other < n && GisPointsEqual(_shape.GetPoint(_part, other), first)) ++other;
  if (other == n) return true;
  const TGIS_Point second = _shape.GetPoint(_part, other);
  for (int i = other + 1; i < n; ++i)
    if (foundation::OrientationIndex(first, second, _shape.GetPoint(_part, i)) != 0) return false;
  return true;
}

// The first corner a ring runs through again after leaving it (its closing point and corners
// typed twice in a row aside), with the ring's number: such a ring touches itself, which no
// repair leaves as it is. Found by sorting each ring's corners, however crowded the ring is.
std::optional<std::pair<int, TGIS_Point>> CornerRunThroughTwice(const TGIS_Shape& _shape) {
  for (int part = 0; part < _shape.GetNumParts(); ++part) {
    std::vector<TGIS_Point> corners;
    for (int i = 0; i < _shape.GetPartSize(part); ++i) {
      const TGIS_Point p = _shape.GetPoint(part, i);
      if (corners.empty() || !GisPointsEqual(p, corners.back())) corners.push_back(p);
    }
    while (corners.size() > 1 && GisPointsEqual(corners.front(), corners.back()))
      corners.pop_back();
    std::sort(corners.begin(), corners.end(), [](const TGIS_Point& _a, const TGIS_Point& _b) {
      return _a.X < _b.X || (_a.X == _b.X && _a.Y < _b.Y);
    });
    const auto twice = std::adjacent_find(corners.begin(), corners.end(), GisPointsEqual);
    if (twice != corners.end()) return std::make_pair(part, *twice);
  }
  return std::nullopt;
}

// How rings meet each other and themselves: only in single points, or along a stretch (or the
// noding was cut short), or in points that close a loop of their own (a ring touching itself,
// or rings touching in a circle that cuts a piece off the rest).
enum class Meeting { kPoints, kStretch, kLoop };

Meeting HowRingsMeet(const TGIS_Shape& _shape, std::span<const int> _parts) {
  std::vector<std::vector<TGIS_Point>> rings;
  std::size_t points = 0;
  for (const int part : _parts) {
    std::vector<TGIS_Point>& ring = rings.emplace_back();
    for (int i = 0; i < _shape.GetPartSize(part); ++i) ring.push_back(_shape.GetPoint(part, i));
    points += ring.size();
  }
  const geometry::NodedRings noded = geometry::NodeRings(rings, 16 * points + 1024);
  if (noded.CutShort) return Meeting::kStretch;
  std::vector<int> root(noded.Nodes.size());
  std::iota(root.begin(), root.end(), 0);
  const auto find = [&](int _n) {
    while (root[static_cast<std::size_t>(_n)] != _n)
      _n = root[static_cast<std::size_t>(_n)] = root[static_cast<std::size_t>(root[static_cast<std::size_t>(_n)])];
    return _n;
  };
  std::size_t components = noded.Nodes.size();
  for (const geometry::NodedRings::Edge& edge : noded.Edges) {
    // Runs that cancel or add up: two rings, or one twice, along this stretch.
    if (std::abs(edge.Count) != 1) return Meeting::kStretch;
    const int a = find(edge.From);
    const int b = find(edge.To);
    if (a != b) {
      root[static_cast<std::size_t>(a)] = b;
      --components;
    }
  }
  // Rings meeting in points that close no loop bound one face each: edges - nodes + components
  // (the graph's independent loops) is then the number of rings, and one more for every loop.
  return noded.Edges.size() + components == noded.Nodes.size() + rings.size() ? Meeting::kPoints
                                                                              : Meeting::kLoop;
}

// Whether the rings meet each other and themselves only in single points, never along a
// stretch, and never so that they close a loop of their own. A hole's corner on the outer
// ring's edge is such a meeting: the repair puts a vertex there and mends nothing.
bool RingsMeetOnlyInPoints(const TGIS_Shape& _shape) {
  std::vector<int> parts(static_cast<std::size_t>(_shape.GetNumParts()));
  std::iota(parts.begin(), parts.end(), 0);
  return HowRingsMeet(_shape, parts) == Meeting::kPoints;
}

// The point-free part of GEOS's "Interior is disconnected": an outer ring and its holes touching
// in a loop, which cuts the polygon's interior apart (outer rings of different polygons may
// touch in a loop round a gap: the gap is no interior).
bool InteriorDisconnected(const TGIS_Shape& _shape) {
  const geometry::RingGroups groups = geometry::GroupPolygonRings(_shape);
  for (std::size_t g = 0; g < groups.size(); ++g)
    if (groups[g].size() > 1 && HowRingsMeet(_shape, groups[g]) == Meeting::kLoop) return true;
  return false;
}

// The first difference between the shape and its repaired copy that a reader would call a fault;
// empty when the rings were only turned round or reordered or lost repeated corners, or gained
// corners where they meet in points.
std::string FirstChange(const TGIS_Shape& _shape, const TGIS_Shape* _fixed) {
  const char* part = _shape.ShapeType() == gisShapeTypePolygon ? "ring" : "part";
  if (!_fixed) return "repair leaves nothing";
  if (_fixed->GetNumParts() != _shape.GetNumParts())
    return "repair makes " + Count(_fixed->GetNumParts(), part) + " of " +
           Count(_shape.GetNumParts(), part);
  if (_fixed->GetNumPoints() != DistinctPoints(_shape) &&
      !(_shape.ShapeType() == gisShapeTypePolygon && RingsMeetOnlyInPoints(_shape) &&
        _fixed->Equality(&_shape)))
    return "repair makes " + Count(_fixed->GetNumPoints(), "point") + " of " +
           Count(_shape.GetNumPoints(), "point");
  if (!_fixed->Equality(&_shape)) return "repair changes the figure";
  return {};
}

}  // namespace

std::string ValidityAnswer(TGIS_Shape& _shape) {
  // A line may cross or run over itself and points may repeat: only a part without length is
  // a fault there (what the repair does to lines is cleaning, not mending).
  if (_shape.ShapeType() == gisShapeTypePoint || _shape.ShapeType() == gisShapeTypeMultiPoint)
    return "true";
  if (_shape.ShapeType() == gisShapeTypeArc) {
    for (int part = 0; part < _shape.GetNumParts(); ++part) {
      bool length = false;
      for (int i = 1; i < _shape.GetPartSize(part) && !length; ++i)
        length = !GisPointsEqual(_shape.GetPoint(part, i), _shape.GetPoint(part, 0));
      if (!length) return "false\tpart " + std::to_string(part) + " has no length";
    }
    return "true";
  }
  // The repair keeps a ring without area as it is.
  if (_shape.ShapeType() == gisShapeTypePolygon)
    for (int part = 0; part < _shape.GetNumParts(); ++part)
      if (Flat(_shape, part)) return "false\tring " + std::to_string(part) + " has no area";
  if (_shape.ShapeType() == gisShapeTypePolygon)
    if (const auto twice = CornerRunThroughTwice(_shape))
      return "false\tring " + std::to_string(twice->first) + " runs through " +
             Number(twice->second.X) + ' ' + Number(twice->second.Y) + " twice";
  TGIS_Topology engine;
  // Edges that cross are the first fault found, without the whole repair.
  TGIS_Point crossing;
  if (engine.FindEdgesCrossing(&_shape, crossing))
    return "false\tedges cross at " + Number(crossing.X) + ' ' + Number(crossing.Y);
  if (_shape.ShapeType() == gisShapeTypePolygon && InteriorDisconnected(_shape))
    return "false\tinterior is disconnected";
  bool changed = false;
  const std::unique_ptr<TGIS_Shape> fixed = engine.FixShapeExCopy(&_shape, changed);
  // A repair cut short leaves the shape as it was, which tells nothing of its validity.
  if (engine.AbortReason() == gisTopologyAbortBudget)
    throw Refusal("the repair reached the bound of its passes");
  if (engine.AbortReason() == gisTopologyAbortUser) throw Refusal("the repair was aborted");
  const std::string change = changed ? FirstChange(_shape, fixed.get()) : std::string();
  return change.empty() ? "true" : "false\t" + change;
}

}  // namespace geomop
