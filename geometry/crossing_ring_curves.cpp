#include "geometry/crossing_ring_curves.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

#include "foundation/orientation.h"
#include "geometry/ring_buffer_pieces.h"
#include "geometry/ring_offset_curve.h"

namespace geometry {

namespace {

using CornerLists = std::vector<std::vector<TGIS_Point>>;

// The share of the distance within which GEOS drops a corner before it draws the curve.
constexpr double kDroppedWithin = 0.01;
// A curve of a ring of fewer corners than kInsideOutCorners, of at most kInsideOutPoints points
// for each of the ring's points (both counted closed), none of whose points lies farther from the
// ring than kInsideOutNear of the distance, is taken as turned inside out.
constexpr std::size_t kInsideOutCorners = 8;
constexpr std::size_t kInsideOutPoints = 4;
constexpr double kInsideOutNear = 0.99;

// Whether each ring's first corner lies inside an odd number of the other rings (even-odd): the
// holes, where the rings of a sound polygon are concerned. Only rings whose box holds the corner
// are read.
std::vector<bool> NestedOddly(const CornerLists& _corners) {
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

// The corners of the ring `_corners` (in the order given) without those GEOS drops before it
// draws the curve on the ring's left (`_left`) or right side: a corner where the ring turns
// toward that side, within `_within` of the line from the corner before it (one still kept) to
// the one after it and of the corner before. The sweep runs over the ring closed (its first
// corner again at the end) from the second corner on, so the first two always stay; after a
// drop it goes on from the corner after the dropped one, and it is swept again while a corner
// goes.
std::vector<TGIS_Point> WithoutDroppedCorners(const std::vector<TGIS_Point>& _corners,
                                              double _within, bool _left) {
  std::vector<TGIS_Point> closed(_corners);
  closed.push_back(_corners.front());
  const std::size_t size = closed.size();
  std::vector<char> dropped(size, 0);
  const auto next = [&](std::size_t _k) {
    do ++_k;
    while (_k < size && dropped[_k]);
    return _k;
  };
  const int toward = _left ? 1 : -1;
  for (bool again = true; again;) {
    again = false;
    std::size_t before = 1;
    for (std::size_t at = next(before), after = next(at); after < size;
         at = next(before), after = next(at)) {
      const TGIS_Point& a = closed[before];
      const TGIS_Point& b = closed[at];
      const TGIS_Point& c = closed[after];
      if (foundation::OrientationIndex(a, b, c) == toward &&
          GisPointToSegmentDistance(a, c, b) < _within &&
          std::hypot(b.X - a.X, b.Y - a.Y) < _within) {
        dropped[at] = 1;
        again = true;
        before = after;
      } else {
        before = at;
      }
    }
  }
  std::vector<TGIS_Point> kept;
  for (std::size_t k = 0; k + 1 < size; ++k)
    if (!dropped[k]) kept.push_back(closed[k]);
  return kept;
}

// Whether the curve `_curve` at distance `_r` on the inside of the ring `_corners` (the curve's
// side on its left) leaves nothing of what the ring winds around: when the ring's box is narrower than
// twice the distance (every point the ring winds around has the ring above and below it, left
// and right, one of them nearer than the distance), and when the curve is turned inside out (a
// small ring shrunk a little past what it holds has offsets that all cross one another, and the
// curve they leave winds around points nearer the ring than the distance; a curve that keeps to
// its ring has points at the full distance from it, on its arcs and offsets). The curve alone
// would keep such points, where the offsets' crossings wind around them.
bool LeavesNothing(const std::vector<TGIS_Point>& _corners, const std::vector<TGIS_Point>& _curve,
                   double _r) {
  const std::size_t n = _corners.size();
  const auto [left, right] = std::minmax_element(
      _corners.begin(), _corners.end(), [](const auto& _p, const auto& _q) { return _p.X < _q.X; });
  const auto [low, high] = std::minmax_element(
      _corners.begin(), _corners.end(), [](const auto& _p, const auto& _q) { return _p.Y < _q.Y; });
  if (std::min(right->X - left->X, high->Y - low->Y) < 2 * _r) return true;
  if (n < 3 || n >= kInsideOutCorners || _curve.size() + 1 > kInsideOutPoints * (n + 1))
    return false;
  const auto near = [&](const TGIS_Point& _p) {
    for (std::size_t k = 0; k < n; ++k)
      if (GisPointToSegmentDistance(_corners[k], _corners[(k + 1) % n], _p) <= kInsideOutNear * _r)
        return true;
    return false;
  };
  return std::all_of(_curve.begin(), _curve.end(), near);
}

}  // namespace

CornerLists CrossingRingCurves(const CornerLists& _rings, const std::vector<TGIS_Point>& _template,
                               double _distance) {
  const double r = std::fabs(_distance);
  CornerLists corners;
  for (const auto& ring : _rings) {
    std::vector<TGIS_Point> c = RingCorners(ring);
    if (c.size() >= 2) corners.push_back(std::move(c));
  }
  const std::vector<bool> holes = NestedOddly(corners);
  CornerLists curves;
  for (std::size_t k = 0; k < corners.size(); ++k) {
    std::vector<TGIS_Point>& given = corners[k];
    // Turned round to run with the inside on its right (a ring of no area, a bow tie, counts as
    // clockwise, as GEOS takes it).
    const bool clockwise = !(foundation::RingSignedArea2(given) > 0);
    const bool turned = clockwise == holes[k];
    // The curve runs on the left of the ring so turned when grown, on its right when shrunk: on
    // the given ring's left when one of the two holds.
    const bool left = (_distance > 0) != turned;
    std::vector<TGIS_Point> drawn = WithoutDroppedCorners(given, kDroppedWithin * r, left);
    if (!left) {
      std::reverse(given.begin(), given.end());
      std::reverse(drawn.begin(), drawn.end());
    }
    std::vector<TGIS_Point> curve =
        RingOffsetCurve(_template, r, drawn, OffsetCurveStyle::kAsGeos);
    const bool inward = (_distance < 0) != holes[k];
    if (inward && LeavesNothing(given, curve, r)) continue;
    if (_distance < 0) std::reverse(curve.begin(), curve.end());
    if (!curve.empty()) curves.push_back(std::move(curve));
  }
  return curves;
}

}  // namespace geometry
