#include "geometry/ring_offset_curve.h"

#include <cmath>
#include <cstddef>
#include <numbers>
#include <optional>

#include "foundation/orientation.h"
#include "geometry/ring_buffer_pieces.h"

namespace geometry {

namespace {

// Turns smaller than this (as the sine of the angle) are taken as going straight on.
constexpr double kStraight = 1e-12;
// Template points within this share of a step of either end of an arc would only double it.
constexpr double kHair = 1e-9;
// Where a cut left turn's offsets do not cross, the share of the way from each offset's end to
// the corner that the curve steps in before it crosses over to the other: short for templates
// of this many points a quarter or more, half the way for coarser ones (as GEOS joins them).
constexpr std::size_t kFineQuarter = 8;
constexpr double kFineClosing = 1.0 / 81;
constexpr double kCoarseClosing = 1.0 / 2;
// Offsets whose ends lie closer than this share of the distance are joined at the first's end.
constexpr double kSameEnd = 1e-3;

class CurveBuilder {
 public:
  CurveBuilder(const std::vector<TGIS_Point>& _template, double _r, OffsetCurveStyle _style)
      : circle(_template),
        r(_r),
        asGeos(_style == OffsetCurveStyle::kAsGeos),
        closing(_template.size() >= 4 * kFineQuarter ? kFineClosing : kCoarseClosing) {}

  // The corner `_b` between the sides from `_a` and to `_c`: the end of the first side's offset,
  // the way round or through the corner, and the start of the next side's offset.
  void Corner(const TGIS_Point& _a, const TGIS_Point& _b, const TGIS_Point& _c) {
    const TGIS_Point ea{_b.X - _a.X, _b.Y - _a.Y};
    const TGIS_Point eb{_c.X - _b.X, _c.Y - _b.Y};
    const TGIS_Point before = Left(ea);
    const TGIS_Point after = Left(eb);
    const double cross = foundation::Cross(ea, eb);
    const double dot = ea.X * eb.X + ea.Y * eb.Y;
    const double aa = ea.X * ea.X + ea.Y * ea.Y;
    const double bb = eb.X * eb.X + eb.Y * eb.Y;
    const TGIS_Point end{_b.X + before.X, _b.Y + before.Y};
    const TGIS_Point start{_b.X + after.X, _b.Y + after.Y};
    if (cross * cross <= kStraight * kStraight * aa * bb && dot > 0) {
      // Straight on.
      Emit(end);
    } else if (cross <= 0) {
      // A right turn, or straight back: round the outside of the corner.
      Emit(end);
      Arc(_b, before, cross < 0 ? -std::atan2(cross, dot) : std::numbers::pi);
    } else if (!asGeos) {
      // A left turn: in to the corner and out again.
      Emit(end);
      Emit(_b);
    } else if (const std::optional<TGIS_Point> cut = OffsetsCross(_a, ea, before, start, eb)) {
      // A left turn whose two offsets cross, cut there.
      Emit(*cut);
      return;
    } else if (std::hypot(start.X - end.X, start.Y - end.Y) < kSameEnd * r) {
      // Offsets that end where the next starts: one point.
      Emit(end);
      return;
    } else {
      // Offsets that stop short of each other, joined across the turn by a step from each end
      // toward the corner (the share `closing` of the way) rather than by the corner itself.
      Emit(end);
      Emit({end.X + (_b.X - end.X) * closing, end.Y + (_b.Y - end.Y) * closing});
      Emit({start.X + (_b.X - start.X) * closing, start.Y + (_b.Y - start.Y) * closing});
    }
    Emit(start);
  }

  std::vector<TGIS_Point> curve;

 private:
  // Where the offset of the side from `_a` along `_ea` (moved by `_shift`) crosses the offset of
  // the next side, from `_start` along `_eb`; none when they do not meet within both.
  static std::optional<TGIS_Point> OffsetsCross(const TGIS_Point& _a, const TGIS_Point& _ea,
                                                const TGIS_Point& _shift,
                                                const TGIS_Point& _start, const TGIS_Point& _eb) {
    const TGIS_Point from{_a.X + _shift.X, _a.Y + _shift.Y};
    const double denominator = foundation::Cross(_ea, _eb);
    if (denominator == 0) return std::nullopt;
    const TGIS_Point gap{_start.X - from.X, _start.Y - from.Y};
    const double alongFirst = foundation::Cross(gap, _eb) / denominator;
    const double alongNext = foundation::Cross(gap, _ea) / denominator;
    if (!(alongFirst >= 0 && alongFirst <= 1 && alongNext >= 0 && alongNext <= 1))
      return std::nullopt;
    return TGIS_Point{from.X + alongFirst * _ea.X, from.Y + alongFirst * _ea.Y};
  }

  TGIS_Point Left(const TGIS_Point& _e) const {
    const double length = std::sqrt(_e.X * _e.X + _e.Y * _e.Y);
    return {-_e.Y * r / length, _e.X * r / length};
  }

  // The points strictly between the offset `_from` and the angle `_sweep` clockwise of it: the
  // template's (template point k lies at -90° + k·360°/size), or as GEOS places them, the sweep
  // parted into as many equal steps as the template's steps it spans, rounded (one at least).
  void Arc(const TGIS_Point& _centre, const TGIS_Point& _from, double _sweep) {
    const long count = static_cast<long>(circle.size());
    const double step = 2 * std::numbers::pi / static_cast<double>(count);
    if (asGeos) {
      const double from = std::atan2(_from.Y, _from.X);
      const long steps = static_cast<long>(_sweep / step + 0.5);
      for (long k = 1; k < steps; ++k) {
        const double angle = from - _sweep * static_cast<double>(k) / static_cast<double>(steps);
        Emit({_centre.X + r * std::cos(angle), _centre.Y + r * std::sin(angle)});
      }
      return;
    }
    const double start = (std::atan2(_from.Y, _from.X) + std::numbers::pi / 2) / step;
    const double end = start - _sweep / step;
    const long first = static_cast<long>(std::ceil(start - kHair)) - 1;
    const long stop = static_cast<long>(std::floor(end + kHair)) + 1;
    for (long k = first; k >= stop; --k) {
      const TGIS_Point& t = circle[static_cast<std::size_t>(((k % count) + count) % count)];
      Emit({_centre.X + t.X, _centre.Y + t.Y});
    }
  }

  void Emit(const TGIS_Point& _ptg) {
    if (curve.empty() || curve.back().X != _ptg.X || curve.back().Y != _ptg.Y)
      curve.push_back(_ptg);
  }

  const std::vector<TGIS_Point>& circle;
  double r;
  bool asGeos;
  double closing;
};

}  // namespace

std::vector<TGIS_Point> RingOffsetCurve(const std::vector<TGIS_Point>& _template, double _r,
                                        const std::vector<TGIS_Point>& _ring,
                                        OffsetCurveStyle _style) {
  const std::vector<TGIS_Point> corners = RingCorners(_ring);
  const std::size_t n = corners.size();
  if (n < 2 || _template.size() < 4 || !(_r > 0)) return {};
  CurveBuilder builder(_template, _r, _style);
  // Room for the most a corner can give (its two ends and half the template round it): the
  // curve is not copied as it grows, and the room it leaves unused is never touched.
  builder.curve.reserve(n * (3 + _template.size() / 2));
  for (std::size_t k = 0; k < n; ++k)
    builder.Corner(corners[(k + n - 1) % n], corners[k], corners[(k + 1) % n]);
  std::vector<TGIS_Point>& curve = builder.curve;
  while (curve.size() > 1 && curve.front().X == curve.back().X && curve.front().Y == curve.back().Y)
    curve.pop_back();
  return std::move(curve);
}

}  // namespace geometry
