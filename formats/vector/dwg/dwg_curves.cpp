#include "formats/vector/dwg/dwg_curves.h"

#include <cmath>
#include <numbers>

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;

// Into 0..2 pi. A value just outside takes one turn, as the format's writers expect; a value
// further out (only damaged data has one) is reduced the same way, and one that is not a number
// counts as 0.
double IntoOneTurn(double _angle) {
  if (!std::isfinite(_angle)) return 0;
  if (_angle < 0) _angle += kTwoPi;
  else if (_angle > kTwoPi) _angle -= kTwoPi;
  if (_angle < 0 || _angle > kTwoPi) {
    _angle = std::fmod(_angle, kTwoPi);
    if (_angle < 0) _angle += kTwoPi;
  }
  return _angle;
}

}  // namespace

double DwgArcSweep(double _start, double _end) {
  const double s = IntoOneTurn(_start);
  const double e = IntoOneTurn(_end);
  return s > e ? e - s + kTwoPi : e - s;
}
