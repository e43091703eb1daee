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
  TGIS_Point at = _forward(_answer);
  double error = std::hypot(at.X - _plane.X, at.Y - _plane.Y);
  // Far from the central line the approximate inverse starts far off, where a full step may
  // overshoot: a step that does not bring the forward nearer is halved until it does.
  for (int i = 0; i < 60 && !(error <= settled); ++i) {
    const double ex = at.X - _plane.X, ey = at.Y - _plane.Y;
    const TGIS_Point east = _forward({_answer.X + step, _answer.Y});
    const TGIS_Point north = _forward({_answer.X, _answer.Y + step});
    const double a = (east.X - at.X) / step, b = (north.X - at.X) / step;
    const double c = (east.Y - at.Y) / step, d = (north.Y - at.Y) / step;
    const double det = a * d - b * c;
    if (!(std::fabs(det) > 0)) return false;
    const double dx = (d * ex - b * ey) / det, dy = (a * ey - c * ex) / det;
    bool nearer = false;
    for (double scale = 1; scale > 1e-6 && !nearer; scale /= 2) {
      const TGIS_Point next{_answer.X - scale * dx, _answer.Y - scale * dy};
      const TGIS_Point there = _forward(next);
      const double next_error = std::hypot(there.X - _plane.X, there.Y - _plane.Y);
      if (next_error < error) {
        _answer = next;
        at = there;
        error = next_error;
        nearer = true;
      }
    }
    if (!nearer) break;
  }
  return error <= tolerance;
}

}  // namespace geodesy
