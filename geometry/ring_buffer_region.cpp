#include "geometry/ring_buffer_region.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <tuple>

#include "foundation/orientation.h"
#include "geometry/ring_buffer_pieces.h"
#include "geometry/ring_offset_curve.h"
#include "geometry/segment_index.h"
#include "geometry/winding_region.h"

namespace geometry {

namespace {

using Rings = std::vector<std::vector<TGIS_Point>>;

// Beyond this the squares of the offsets and of the rings' extent would overflow.
constexpr double kFar = 1e150;

bool WithinReach(const Rings& _rings, double _r) {
  if (!(_r < kFar)) return false;
  for (const auto& ring : _rings)
    for (const TGIS_Point& ptg : ring)
      if (!(std::fabs(ptg.X) < kFar && std::fabs(ptg.Y) < kFar)) return false;
  return true;
}

// The sides of the rings, each as its two ends in order, sorted.
std::vector<std::tuple<double, double, double, double>> Sides(const Rings& _rings) {
  std::vector<std::tuple<double, double, double, double>> sides;
  for (const auto& ring : _rings) {
    const std::vector<TGIS_Point> corners = RingCorners(ring);
    const std::size_t n = corners.size();
    if (n < 2) continue;
    for (std::size_t k = 0; k < n; ++k) {
      TGIS_Point a = corners[k];
      TGIS_Point b = corners[(k + 1) % n];
      if (std::tie(b.X, b.Y) < std::tie(a.X, a.Y)) std::swap(a, b);
      sides.emplace_back(a.X, a.Y, b.X, b.Y);
    }
  }
  std::sort(sides.begin(), sides.end());
  return sides;
}

// Whether two sides of the rings cross clearly (each one's ends well off the other's line, on
// both sides): found through the segment index, stopping at the first.
bool SidesCross(const Rings& _rings) {
  KeptVector<IndexedSegment> sides;
  double reach = 0;
  for (const auto& ring : _rings) {
    const std::vector<TGIS_Point> corners = RingCorners(ring);
    const std::size_t n = corners.size();
    if (n < 3) continue;
    for (std::size_t k = 0; k < n; ++k) {
      sides.push_back({corners[k], corners[(k + 1) % n]});
      reach = std::max({reach, std::fabs(corners[k].X), std::fabs(corners[k].Y)});
    }
  }
  return CountClearCrossings(SegmentIndex(std::move(sides)), 1e-9 * reach, 0, 0) > 0;
}

// Whether two sides of the ring that do not follow each other share a point: the ring runs
// through one of its corners again, over its own sides or through one of them. Such a ring may
// wind around its points more than once (a triangle traced twice winds twice around its middle,
// two loops through one corner may wind against each other) without any clear crossing.
bool MeetsItself(const std::vector<TGIS_Point>& _corners) {
  const std::size_t n = _corners.size();
  if (n < 4) return false;
  KeptVector<IndexedSegment> sides;
  for (std::size_t k = 0; k < n; ++k) sides.push_back({_corners[k], _corners[(k + 1) % n]});
  const SegmentIndex index(std::move(sides));
  const auto within = [](const TGIS_Point& _a, const TGIS_Point& _b, const TGIS_Point& _p) {
    return std::min(_a.X, _b.X) <= _p.X && _p.X <= std::max(_a.X, _b.X) &&
           std::min(_a.Y, _b.Y) <= _p.Y && _p.Y <= std::max(_a.Y, _b.Y);
  };
  return !index.ForEachPair(0, [&](std::size_t _s, std::size_t _t) {
    if (_t == _s + 1 || (_s == 0 && _t == n - 1)) return true;
    const IndexedSegment& s = index.Segment(_s);
    const IndexedSegment& t = index.Segment(_t);
    const int tA = foundation::OrientationIndex(s.A, s.B, t.A);
    const int tB = foundation::OrientationIndex(s.A, s.B, t.B);
    const int sA = foundation::OrientationIndex(t.A, t.B, s.A);
    const int sB = foundation::OrientationIndex(t.A, t.B, s.B);
    if (tA * tB > 0 || sA * sB > 0) return true;
    if (tA != 0 || tB != 0) return false;
    // On one line: they meet where one holds an end of the other.
    return !(within(s.A, s.B, t.A) || within(s.A, s.B, t.B) || within(t.A, t.B, s.A) ||
             within(t.A, t.B, s.B));
  });
}

// Whether each ring's first corner lies inside an odd number of the other rings (even-odd): the
// holes, where the rings of a sound polygon are concerned. Only rings whose box holds the corner
// are read.
std::vector<bool> NestedOddly(const Rings& _corners) {
  std::vector<std::array<double, 4>> boxes;
  for (const auto& ring : _corners) {
    std::array<double, 4> box{ring.front().X, ring.front().Y, ring.front().X, ring.front().Y};
    for (const TGIS_Point& ptg : ring)
      box = {std::min(box[0], ptg.X), std::min(box[1], ptg.Y), std::max(box[2], ptg.X),
             std::max(box[3], ptg.Y)};
    boxes.push_back(box);
  }
  std::vector<bool> odd(_corners.size(), false);
  for (std::size_t k = 0; k < _corners.size() && _corners.size() > 1; ++k) {
    const TGIS_Point p = _corners[k].front();
    int crossings = 0;
    for (std::size_t j = 0; j < _corners.size(); ++j) {
      const std::array<double, 4>& box = boxes[j];
      if (j == k || p.X < box[0] || p.Y < box[1] || p.X > box[2] || p.Y > box[3]) continue;
      const std::vector<TGIS_Point>& other = _corners[j];
      crossings += foundation::RingCrossingsEast(p, other.size(),
                                                 [&](std::size_t _i) { return other[_i]; });
    }
    odd[k] = crossings % 2 != 0;
  }
  return odd;
}

// The rings as they are given, each turned to run with the inside on its right: an outer ring
// (nested in an even number of others) clockwise by its signed area (none counting as
// clockwise), a hole counter-clockwise.
// A ring that crosses itself is so taken as a whole: its loops that run the other way wind
// against it.
Rings InsideOnTheRight(const Rings& _rings) {
  Rings corners;
  for (const auto& ring : _rings) {
    std::vector<TGIS_Point> c = RingCorners(ring);
    if (c.size() >= 2) corners.push_back(std::move(c));
  }
  const std::vector<bool> holes = NestedOddly(corners);
  for (std::size_t k = 0; k < corners.size(); ++k) {
    // (a ring of no area, a bow tie, counts as clockwise, as GEOS takes it)
    const bool clockwise = !(foundation::RingSignedArea2(corners[k]) > 0);
    if (clockwise == holes[k]) std::reverse(corners[k].begin(), corners[k].end());
  }
  return corners;
}

// A cut curve of a ring of fewer corners than kInsideOutCorners, of at most
// kInsideOutPoints points for each of the ring's points (both counted closed), none of whose
// points lies farther from the ring than kInsideOutNear of the distance, is taken as turned
// inside out and left out, as GEOS leaves it out (its points taken as GEOS places them: near
// that bound a point of an arc spread otherwise would judge otherwise).
constexpr std::size_t kInsideOutCorners = 8;
constexpr std::size_t kInsideOutPoints = 4;
constexpr double kInsideOutNear = 0.99;

// Whether the cut curve of the ring `_corners` at distance `_r`, on the ring's own inside, leaves
// nothing of what the ring winds around: when the ring's box is narrower than twice the
// distance (every point the ring winds around has the ring above and below it, left and right,
// one of them nearer than the distance), and when the curve is turned inside out (a small ring
// shrunk a little past what it holds has offsets that all cross one another, and the curve they
// leave winds around points nearer the ring than the distance; a curve that keeps to its ring
// has points at the full distance from it, on its arcs and offsets). The cut curve alone would
// keep such points, where the offsets' crossings wind around them.
bool LeavesNothing(const std::vector<TGIS_Point>& _corners,
                   const std::vector<TGIS_Point>& _template, double _r) {
  const std::size_t n = _corners.size();
  if (n == 0) return false;
  const auto [left, right] = std::minmax_element(
      _corners.begin(), _corners.end(), [](const auto& _p, const auto& _q) { return _p.X < _q.X; });
  const auto [low, high] = std::minmax_element(
      _corners.begin(), _corners.end(), [](const auto& _p, const auto& _q) { return _p.Y < _q.Y; });
  if (std::min(right->X - left->X, high->Y - low->Y) < 2 * _r) return true;
  if (n < 3 || n >= kInsideOutCorners) return false;
  const std::vector<TGIS_Point> curve =
      RingOffsetCurve(_template, _r, _corners, OffsetCurveStyle::kAsGeosSpread);
  if (curve.size() + 1 > kInsideOutPoints * (n + 1)) return false;
  const auto near = [&](const TGIS_Point& _p) {
    for (std::size_t k = 0; k < n; ++k)
      if (GisPointToSegmentDistance(_corners[k], _corners[(k + 1) % n], _p) <= kInsideOutNear * _r)
        return true;
    return false;
  };
  return std::all_of(curve.begin(), curve.end(), near);
}

// The offset curves of `_rings` (each with the inside on its right): grown, on the rings' outer
// side; shrunk, those of the rings turned round, turned back, so that both wind clockwise around
// the buffer. Rings that cross themselves have their left turns cut or joined short of the
// corner, as GEOS draws them (RingOffsetCurve), and a curve on the ring's own inside (an outer
// ring's shrunk, a hole's grown) that leaves nothing of it is left out (LeavesNothing). GEOS
// leaves out a small ring's curve turned inside out on the ring's outer side too, and then grows
// a polygon into nothing; here a grown polygon keeps its curve.
Rings OffsetCurves(const Rings& _rings, const std::vector<TGIS_Point>& _template,
                   double _distance, bool _cutLeftTurns) {
  const double r = std::fabs(_distance);
  Rings curves;
  for (std::vector<TGIS_Point> ring : _rings) {
    const bool hole = foundation::RingSignedArea2(ring) > 0;
    if (_distance < 0) std::reverse(ring.begin(), ring.end());
    if (_cutLeftTurns && (_distance < 0) != hole && LeavesNothing(ring, _template, r)) continue;
    std::vector<TGIS_Point> curve = RingOffsetCurve(
        _template, r, ring,
        _cutLeftTurns ? OffsetCurveStyle::kAsGeos : OffsetCurveStyle::kThroughCorners);
    if (_distance < 0) std::reverse(curve.begin(), curve.end());
    if (!curve.empty()) curves.push_back(std::move(curve));
  }
  return curves;
}

}  // namespace

std::optional<std::vector<std::vector<TGIS_Point>>> RingBufferRegion(
    const Rings& _rings, const std::vector<TGIS_Point>& _template, double _distance,
    std::size_t _mostPairs) {
  const double r = std::fabs(_distance);
  if (!(r > 0) || !WithinReach(_rings, r)) return Rings{};
  const bool grow = _distance > 0;
  if (SidesCross(_rings) || std::any_of(_rings.begin(), _rings.end(), [](const auto& _ring) {
        return MeetsItself(RingCorners(_ring));
      })) {
    return WindingRegion(OffsetCurves(InsideOnTheRight(_rings), _template, _distance, true),
                         WindingRule::kClockwise, _mostPairs);
  }
  const Rings polygon = WindingRegion(_rings, WindingRule::kOdd);
  if (polygon.empty() && !grow) return Rings{};
  Rings curves = OffsetCurves(polygon, _template, _distance, false);
  if (Sides(polygon) != Sides(_rings)) {
    for (const auto& ring : _rings) {
      const std::vector<TGIS_Point> corners = RingCorners(ring);
      const std::size_t n = corners.size();
      if (n < 2) continue;
      for (std::size_t k = 0; k < n; ++k) {
        curves.push_back(
            BufferRingSide(_template, r, corners[k], corners[(k + 1) % n], corners[(k + 2) % n]));
        if (!grow) std::reverse(curves.back().begin(), curves.back().end());
      }
    }
  }
  return WindingRegion(curves, WindingRule::kClockwise, _mostPairs);
}

}  // namespace geometry
