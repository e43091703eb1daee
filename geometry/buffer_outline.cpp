#include "geometry/buffer_outline.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "geometry/simple_outline.h"

namespace geometry {
namespace {

TGIS_Point Plus(const TGIS_Point& _a, const TGIS_Point& _b) { return {_a.X + _b.X, _a.Y + _b.Y}; }
TGIS_Point Minus(const TGIS_Point& _a, const TGIS_Point& _b) { return {_a.X - _b.X, _a.Y - _b.Y}; }
double Cross(const TGIS_Point& _a, const TGIS_Point& _b) { return _a.X * _b.Y - _a.Y * _b.X; }
double Dot(const TGIS_Point& _a, const TGIS_Point& _b) { return _a.X * _b.X + _a.Y * _b.Y; }

// Turns smaller than this (as the sine of the angle) are taken as going straight on.
constexpr double kStraight = 1e-12;

class OutlineBuilder {
 public:
  OutlineBuilder(const std::vector<TGIS_Point>& _template, double _r) : circle(_template), r(_r) {}

  // Appends the left side of the chain taken forward (or backward: its right side), ending with
  // the offset of its last point; false when the offsets on the inner side of a turn do not meet
  // within their segments.
  bool Side(const std::vector<TGIS_Point>& _points, bool _backward) {
    const std::size_t last = _points.size() - 1;
    const auto at = [&](std::size_t _i) -> const TGIS_Point& {
      return _points[_backward ? last - _i : _i];
    };
    TGIS_Point before = Left(at(0), at(1));
    Emit(Plus(at(0), before));
    double from = 0;  // where the current offset segment starts, as a share of it
    for (std::size_t i = 1; i < last; ++i) {
      const TGIS_Point ea = Minus(at(i), at(i - 1));
      const TGIS_Point eb = Minus(at(i + 1), at(i));
      const TGIS_Point after = Left(at(i), at(i + 1));
      const double c = Cross(ea, eb);
      const double d = Dot(ea, eb);
      if (c * c <= kStraight * kStraight * Dot(ea, ea) * Dot(eb, eb) && d > 0) {
        Emit(Plus(at(i), before));
        from = 0;
      } else if (c < 0) {  // a right turn: the left side runs round the outside
        Emit(Plus(at(i), before));
        Arc(at(i), before, -std::atan2(c, d));
        Emit(Plus(at(i), after));
        from = 0;
      } else {
        // The inner side: both offsets end where they cross; the triangle they cut off towards
        // the vertex stays inside the buffer.
        const TGIS_Point a0 = Plus(at(i - 1), before);
        const TGIS_Point w = Minus(Plus(at(i), after), a0);
        const double t = Cross(w, eb) / c;
        const double u = Cross(w, ea) / c;
        if (!(t > from && t < 1 && u > 0 && u < 1)) return false;
        const TGIS_Point m{a0.X + t * ea.X, a0.Y + t * ea.Y};
        Emit(m);
        cutOff.push_back({static_cast<int>(ring.size()) - 1,
                          {m, Plus(at(i), before), at(i), Plus(at(i), after)}});
        from = u;
      }
      before = after;
    }
    Emit(Plus(at(last), before));
    lastLeft = before;
    return true;
  }

  // The template points strictly inside the half circle round `_centre`, clockwise from the
  // offset `_normal`.
  void Cap(const TGIS_Point& _centre, const TGIS_Point& _normal) {
    Arc(_centre, _normal, std::numbers::pi);
  }

  std::vector<TGIS_Point> ring;
  std::vector<CutCorner> cutOff;
  TGIS_Point lastLeft;

 private:
  // The offset to the left of the segment from `_a` to `_b`.
  TGIS_Point Left(const TGIS_Point& _a, const TGIS_Point& _b) const {
    const double dx = _b.X - _a.X;
    const double dy = _b.Y - _a.Y;
    const double length = std::sqrt(dx * dx + dy * dy);
    return {-dy * r / length, dx * r / length};
  }

  // The template points strictly between the offset `_from` and the angle `_sweep` clockwise of
  // it; template point k lies at -90° + k·360°/size.
  void Arc(const TGIS_Point& _centre, const TGIS_Point& _from, double _sweep) {
    const long count = static_cast<long>(circle.size());
    const double step = 2 * std::numbers::pi / static_cast<double>(count);
    const double start = (std::atan2(_from.Y, _from.X) + std::numbers::pi / 2) / step;
    const double end = start - _sweep / step;
    // Points within a hair of either end would only double it.
    constexpr double kHair = 1e-9;
    const long first = static_cast<long>(std::ceil(start - kHair)) - 1;
    const long stop = static_cast<long>(std::floor(end + kHair)) + 1;
    for (long k = first; k >= stop; --k)
      Emit(Plus(_centre, circle[static_cast<std::size_t>(((k % count) + count) % count)]));
  }

  void Emit(const TGIS_Point& _ptg) {
    if (ring.empty() || ring.back().X != _ptg.X || ring.back().Y != _ptg.Y) ring.push_back(_ptg);
  }

  const std::vector<TGIS_Point>& circle;
  double r;
};

}  // namespace

std::vector<TGIS_Point> BufferChainOutline(const std::vector<TGIS_Point>& _template, double _r,
                                           std::vector<TGIS_Point> _chain) {
  std::vector<TGIS_Point>& chain = _chain;
  chain.erase(std::unique(chain.begin(), chain.end(),
                          [](const TGIS_Point& _a, const TGIS_Point& _b) {
                            return _a.X == _b.X && _a.Y == _b.Y;
                          }),
              chain.end());
  if (chain.size() < 2 || _template.size() < 4 || !(_r > 0) || !std::isfinite(_r)) return {};
  // Beyond this the squares of the segments' lengths would overflow.
  constexpr double kFar = 1e150;
  for (const TGIS_Point& ptg : chain)
    if (!(std::fabs(ptg.X) < kFar && std::fabs(ptg.Y) < kFar)) return {};

  OutlineBuilder outline(_template, _r);
  outline.ring.reserve(4 * chain.size() + _template.size());
  outline.cutOff.reserve(chain.size());
  if (!outline.Side(chain, false)) return {};
  outline.Cap(chain.back(), outline.lastLeft);
  if (!outline.Side(chain, true)) return {};
  outline.Cap(chain.front(), outline.lastLeft);
  std::vector<TGIS_Point>& ring = outline.ring;
  if (ring.size() > 1 && ring.front().X == ring.back().X && ring.front().Y == ring.back().Y)
    ring.pop_back();
  if (!IsSimpleOutline(ring, outline.cutOff)) return {};
  return std::move(ring);
}

}  // namespace geometry
