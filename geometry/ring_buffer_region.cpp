#include "geometry/ring_buffer_region.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <tuple>

#include "foundation/orientation.h"
#include "geometry/crossing_ring_curves.h"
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

// The offset curves of `_rings` (each with the inside on its right): grown, on the rings' outer
// side; shrunk, those of the rings turned round, turned back, so that both wind clockwise around
// the buffer.
Rings OffsetCurves(const Rings& _rings, const std::vector<TGIS_Point>& _template,
                   double _distance) {
  const double r = std::fabs(_distance);
  Rings curves;
  for (std::vector<TGIS_Point> ring : _rings) {
    if (_distance < 0) std::reverse(ring.begin(), ring.end());
    std::vector<TGIS_Point> curve = RingOffsetCurve(_template, r, ring);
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
    return WindingRegion(CrossingRingCurves(_rings, _template, _distance), WindingRule::kClockwise,
                         _mostPairs);
  }
  const Rings polygon = WindingRegion(_rings, WindingRule::kOdd);
  if (polygon.empty() && !grow) return Rings{};
  Rings curves = OffsetCurves(polygon, _template, _distance);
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
