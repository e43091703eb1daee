#include "geometry/ring_buffer_pieces.h"

#include <cmath>
#include <numbers>

#include "geometry/buffer_pieces.h"

namespace geometry {

namespace {

// The direction of a side as the template reads it: where the template's index of its
// right-hand normal falls (the angle in template steps, in [0, count)), and that normal at the
// buffer's distance. Both sides through a corner compute it alike, so that the pieces meeting
// there share their corners exactly.
struct Heading {
  double Index = 0;
  TGIS_Point Right;
};

Heading HeadingOf(const TGIS_Point& _from, const TGIS_Point& _to, double _r, int _half) {
  const double theta = BufferHeading(_to.X - _from.X, _to.Y - _from.Y);
  return {theta * _half / std::numbers::pi, {_r * std::sin(theta), -_r * std::cos(theta)}};
}

// Turns (in template steps) this close to none or to a half turn are taken as going straight on
// or turning straight back, and template points this close to a normal as that normal.
constexpr double kStraightBack = 1e-9;

TGIS_Point Plus(const TGIS_Point& _p, const TGIS_Point& _d) { return {_p.X + _d.X, _p.Y + _d.Y}; }
TGIS_Point Minus(const TGIS_Point& _p, const TGIS_Point& _d) { return {_p.X - _d.X, _p.Y - _d.Y}; }

}  // namespace

std::vector<TGIS_Point> RingCorners(const std::vector<TGIS_Point>& _ring) {
  std::vector<TGIS_Point> corners;
  corners.reserve(_ring.size());
  for (const TGIS_Point& ptg : _ring)
    if (corners.empty() || !GisPointsEqual(ptg, corners.back())) corners.push_back(ptg);
  while (corners.size() > 1 && GisPointsEqual(corners.back(), corners.front())) corners.pop_back();
  return corners;
}

std::vector<TGIS_Point> BufferRingSide(const std::vector<TGIS_Point>& _template, double _r,
                                       const TGIS_Point& _a, const TGIS_Point& _b,
                                       const TGIS_Point& _c) {
  const int count = static_cast<int>(_template.size());
  const int half = count / 2;
  const Heading side = HeadingOf(_a, _b, _r, half);
  const Heading next = HeadingOf(_b, _c, _r, half);
  // The turn at `_b` in template steps, positive to the left; turning straight back counts as
  // turning left.
  double turn = next.Index - side.Index;
  if (turn > half) turn -= count;
  if (turn <= -half) turn += count;
  if (std::fabs(turn) < kStraightBack) turn = 0;

  std::vector<TGIS_Point> points;
  points.reserve(static_cast<std::size_t>(half + 7));
  // The template's points strictly between indexes `_low` and `_high`, from the high end down:
  // clockwise around `_b`. Those within rounding of either end would repeat the normal there.
  const auto arc = [&](double _low, double _high) {
    const double low = _low + kStraightBack;
    for (int k = static_cast<int>(std::ceil(_high - kStraightBack)) - 1; k > low; --k) {
      const TGIS_Point& t = _template[static_cast<std::size_t>(((k % count) + count) % count)];
      points.push_back(Plus(_b, t));
    }
  };
  // A point ahead of `_b` between the two sides, for turns under a right angle.
  const auto ahead = [&] {
    if (std::fabs(turn) >= half / 2.0) return;
    const double angle = (side.Index + turn / 2) * std::numbers::pi / half;
    points.push_back({_b.X + _r / 2 * std::cos(angle), _b.Y + _r / 2 * std::sin(angle)});
  };

  points.push_back(Minus(_a, side.Right));
  points.push_back(Minus(_b, side.Right));
  if (turn > 0) {  // the wedge lies on the right
    ahead();
    // Turning straight back, the next side's right-hand normal is this side's left-hand one.
    if (turn < half - kStraightBack) points.push_back(Plus(_b, next.Right));
    arc(side.Index, side.Index + turn);
  } else if (turn < 0) {  // the wedge lies on the left, half the template further on
    arc(side.Index + half + turn, side.Index + half);
    if (turn > kStraightBack - half) points.push_back(Minus(_b, next.Right));
    ahead();
  } else {
    ahead();
  }
  points.push_back(Plus(_b, side.Right));
  points.push_back(Plus(_a, side.Right));
  return points;
}

}  // namespace geometry
