#include "geometry/buffer_outline.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <utility>

#include "foundation/orientation.h"
#include "geometry/simple_outline.h"

namespace geometry {
namespace {

TGIS_Point Plus(const TGIS_Point& _a, const TGIS_Point& _b) { return {_a.X + _b.X, _a.Y + _b.Y}; }
TGIS_Point Minus(const TGIS_Point& _a, const TGIS_Point& _b) { return {_a.X - _b.X, _a.Y - _b.Y}; }
using foundation::Cross;
double Dot(const TGIS_Point& _a, const TGIS_Point& _b) { return _a.X * _b.X + _a.Y * _b.Y; }

// Turns smaller than this (as the sine of the angle) are taken as going straight on.
constexpr double kStraight = 1e-12;

// How the inner side of a turn is drawn.
enum class InnerTurns {
  // Cut where the offsets cross within their segments, or give up: an outline meant to be a
  // simple ring. Corners cut off beyond what both segments' bands hold are listed, so that
  // the ring can be checked to keep clear of them.
  kCutOrGiveUp,
  // Cut only where the corner lies within both segments' bands, otherwise through the vertex:
  // an outline that may cross itself but winds around all of the buffer.
  kCutOrThroughVertex,
};

class OutlineBuilder {
 public:
  OutlineBuilder(const std::vector<TGIS_Point>& _template, double _r, InnerTurns _inner)
      : circle(_template), r(_r), inner(_inner) {}

  // Appends the left side of the chain taken forward (or backward: its right side), ending with
  // the offset of its last point; false when an inner turn cannot be drawn as asked.
  bool Side(const KeptVector<TGIS_Point>& _points, bool _backward) {
    const std::size_t last = _points.size() - 1;
    const auto at = [&](std::size_t _i) -> const TGIS_Point& {
      return _points[_backward ? last - _i : _i];
    };
    const bool cutOrGiveUp = inner == InnerTurns::kCutOrGiveUp;
    TGIS_Point before = Left(at(0), at(1));
    Emit(Plus(at(0), before));
    double from = 0;  // where the current offset segment starts, as a share of it
    for (std::size_t i = 1; i < last; ++i) {
      const TGIS_Point ea = Minus(at(i), at(i - 1));
      const TGIS_Point eb = Minus(at(i + 1), at(i));
      const TGIS_Point after = Left(at(i), at(i + 1));
      const double c = Cross(ea, eb);
      const double d = Dot(ea, eb);
      const double aa = Dot(ea, ea);
      const double bb = Dot(eb, eb);
      if (c * c <= kStraight * kStraight * aa * bb && d > 0) {
        Emit(Plus(at(i), before));
        from = 0;
      } else if (c < 0 || (c == 0 && !cutOrGiveUp)) {
        // A right turn (or, for a winding outline, straight back): the left side runs round
        // the outside.
        Emit(Plus(at(i), before));
        Arc(at(i), before, c < 0 ? -std::atan2(c, d) : std::numbers::pi);
        Emit(Plus(at(i), after));
        from = 0;
      } else {
        // The inner side: where both offsets cross, the corner they cut off towards the vertex
        // reaches r·sin(turn) along each segment.
        const TGIS_Point a0 = Plus(at(i - 1), before);
        const TGIS_Point w = Minus(Plus(at(i), after), a0);
        const double t = Cross(w, eb) / c;
        const double u = Cross(w, ea) / c;
        const bool banded =
            t >= 0 && t <= 1 && u >= 0 && u <= 1 && r * r * c * c <= aa * bb * std::min(aa, bb);
        const TGIS_Point m{a0.X + t * ea.X, a0.Y + t * ea.Y};
        if (cutOrGiveUp) {
          if (!(t > from && t < 1 && u > 0 && u < 1)) return false;
          Emit(m);
          if (!banded)
            cutOff.push_back({static_cast<int>(ring.size()) - 1,
                              {m, Plus(at(i), before), at(i), Plus(at(i), after)}});
          from = u;
        } else if (banded) {
          Emit(m);
        } else {
          // Out to the vertex and back: the loop this makes with the offsets is wound around
          // once more, and so stays in the buffer.
          Emit(Plus(at(i), before));
          Emit(at(i));
          Emit(Plus(at(i), after));
        }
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

  KeptVector<TGIS_Point> ring;
  KeptVector<CutCorner> cutOff;
  TGIS_Point lastLeft;

 private:
  // The offset to the left of the segment from `_a` to `_b`.
  TGIS_Point Left(const TGIS_Point& _a, const TGIS_Point& _b) const {
    const double dx = _b.X - _a.X;
    const double dy = _b.Y - _a.Y;
    // (squares of a segment a few hundred decades short underflow to nothing)
    const double length = std::hypot(dx, dy);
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
  InnerTurns inner;
};

// Drops the chain's consecutive repeats; false when what is left cannot be outlined.
bool Outlinable(const std::vector<TGIS_Point>& _template, double _r,
                KeptVector<TGIS_Point>& _chain) {
  _chain.erase(std::unique(_chain.begin(), _chain.end(),
                           [](const TGIS_Point& _a, const TGIS_Point& _b) {
                             return _a.X == _b.X && _a.Y == _b.Y;
                           }),
               _chain.end());
  if (_chain.size() < 2 || _template.size() < 4 || !(_r > 0) || !std::isfinite(_r)) return false;
  // Beyond this the squares of the segments' lengths would overflow.
  constexpr double kFar = 1e150;
  for (const TGIS_Point& ptg : _chain)
    if (!(std::fabs(ptg.X) < kFar && std::fabs(ptg.Y) < kFar)) return false;
  return true;
}

// Both sides and both caps; false when a side gives up.
bool Draw(OutlineBuilder& _outline, const KeptVector<TGIS_Point>& _chain) {
  if (!_outline.Side(_chain, false)) return false;
  _outline.Cap(_chain.back(), _outline.lastLeft);
  if (!_outline.Side(_chain, true)) return false;
  _outline.Cap(_chain.front(), _outline.lastLeft);
  KeptVector<TGIS_Point>& ring = _outline.ring;
  if (ring.size() > 1 && ring.front().X == ring.back().X && ring.front().Y == ring.back().Y)
    ring.pop_back();
  return true;
}

}  // namespace

KeptVector<TGIS_Point> BufferChainOutline(const std::vector<TGIS_Point>& _template, double _r,
                                          KeptVector<TGIS_Point> _chain) {
  if (!Outlinable(_template, _r, _chain)) return {};
  OutlineBuilder outline(_template, _r, InnerTurns::kCutOrGiveUp);
  outline.ring.reserve(4 * _chain.size() + _template.size());
  outline.cutOff.reserve(_chain.size());
  if (!Draw(outline, _chain) || !IsSimpleOutline(outline.ring, outline.cutOff)) return {};
  return std::move(outline.ring);
}

KeptVector<TGIS_Point> BufferChainCurve(const std::vector<TGIS_Point>& _template, double _r,
                                        KeptVector<TGIS_Point> _chain) {
  if (!Outlinable(_template, _r, _chain)) return {};
  OutlineBuilder outline(_template, _r, InnerTurns::kCutOrThroughVertex);
  outline.ring.reserve(4 * _chain.size() + _template.size());
  Draw(outline, _chain);
  return std::move(outline.ring);
}

}  // namespace geometry
