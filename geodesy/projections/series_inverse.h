#pragma once

// The inverse of a forward series, made from an approximate inverse series. Truncated series of
// the two directions drift apart away from the central line (by centimetres ten degrees out and
// kilometres forty degrees out), so an answer of the approximate inverse alone neither returns
// the forward's points nor stays on the globe. Its answer is the start of Newton's method on
// the forward, which stops when the forward gives the plane point back.

#include <cmath>

#include "foundation/point.h"

namespace geodesy {

// `_forward` and `_inverse` take and give points as (longitude from the central meridian,
// latitude) and (x, y) in units of the semi-major axis. False when the forward does not give
// `_plane` back: the point lies beyond what the series reach, or where the forward folds.
template <class Forward, class Inverse>
bool InvertForwardSeries(const Forward& _forward, const Inverse& _inverse,
                         const TGIS_Point& _plane, TGIS_Point& _answer) {
  // Newton stops a micrometre on the earth from the point, and an answer is taken a millimetre
  // from it at most.
  constexpr double settled = 1.5e-13;
  constexpr double tolerance = 1.5e-10;
  constexpr double step = 1e-7;
  _answer = _inverse(_plane);
  for (int i = 0; i < 12; ++i) {
    const TGIS_Point at = _forward(_answer);
    const double ex = at.X - _plane.X, ey = at.Y - _plane.Y;
    if (std::hypot(ex, ey) <= settled) return true;
    const TGIS_Point east = _forward({_answer.X + step, _answer.Y});
    const TGIS_Point north = _forward({_answer.X, _answer.Y + step});
    const double a = (east.X - at.X) / step, b = (north.X - at.X) / step;
    const double c = (east.Y - at.Y) / step, d = (north.Y - at.Y) / step;
    const double det = a * d - b * c;
    if (!(std::fabs(det) > 0)) return false;
    _answer.X -= (d * ex - b * ey) / det;
    _answer.Y -= (a * ey - c * ex) / det;
  }
  const TGIS_Point back = _forward(_answer);
  return std::hypot(back.X - _plane.X, back.Y - _plane.Y) <= tolerance;
}

}  // namespace geodesy
