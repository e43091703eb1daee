#pragma once

// The inverse of a forward series. Truncated series of the two directions drift apart away from
// the central line (by centimetres ten degrees out and kilometres forty degrees out), so an
// answer of an approximate inverse series alone neither returns the forward's points nor stays
// on the globe: Newton's method on the forward takes it to the place. Far out the forward series
// no longer make a one-to-one map (two places may share a point), and which place Newton's
// method reaches from a far-off start is a matter of chance: there the place is followed from
// the centre along the straight line to the point instead.

#include <algorithm>
#include <cmath>
#include <numbers>

#include "foundation/point.h"

namespace geodesy {

// The forward's point at a place and its partial derivatives there.
struct LinearisedForward {
  TGIS_Point at;
  double xByLam, xByPhi, yByLam, yByPhi;
};

template <class Forward>
LinearisedForward Linearise(const Forward& _forward, const TGIS_Point& _place) {
  constexpr double step = 1e-7;
  const TGIS_Point at = _forward(_place);
  const TGIS_Point east = _forward({_place.X + step, _place.Y});
  // Next to a pole the step northwards would leave the earth: it is taken southwards.
  const double up = _place.Y + step <= std::numbers::pi / 2 ? step : -step;
  const TGIS_Point north = _forward({_place.X, _place.Y + up});
  return {at, (east.X - at.X) / step, (north.X - at.X) / up, (east.Y - at.Y) / step,
          (north.Y - at.Y) / up};
}

// The step (longitude, latitude) that moves the forward's point by (_dx, _dy) to first order;
// false where the forward folds (no slope).
inline bool StepFor(const LinearisedForward& _f, double _dx, double _dy, TGIS_Point& _step) {
  const double det = _f.xByLam * _f.yByPhi - _f.xByPhi * _f.yByLam;
  if (!(std::fabs(det) > 0)) return false;
  _step = {(_f.yByPhi * _dx - _f.xByPhi * _dy) / det, (_f.xByLam * _dy - _f.yByLam * _dx) / det};
  return true;
}

// Newton stops a micrometre on the earth from the point, and an answer is taken a millimetre
// from it at most (units of the semi-major axis).
inline constexpr double kSeriesSettled = 1.5e-13;
inline constexpr double kSeriesTolerance = 1.5e-10;

// `_forward` and `_inverse` take and give points as (longitude from the central meridian,
// latitude) and (x, y) in units of the semi-major axis. False when the forward does not give
// `_plane` back: the point lies beyond what the series reach, or where the forward folds.
template <class Forward, class Inverse>
bool InvertForwardSeries(const Forward& _forward, const Inverse& _inverse,
                         const TGIS_Point& _plane, TGIS_Point& _answer) {
  _answer = _inverse(_plane);
  TGIS_Point at = _forward(_answer);
  double error = std::hypot(at.X - _plane.X, at.Y - _plane.Y);
  // Far from the central line the approximate inverse starts far off, where a full step may
  // overshoot: a step that does not bring the forward nearer is halved until it does.
  for (int i = 0; i < 60 && !(error <= kSeriesSettled); ++i) {
    TGIS_Point step;
    if (!StepFor(Linearise(_forward, _answer), at.X - _plane.X, at.Y - _plane.Y, step))
      return false;
    bool nearer = false;
    for (double scale = 1; scale > 1e-6 && !nearer; scale /= 2) {
      const TGIS_Point next{_answer.X - scale * step.X, _answer.Y - scale * step.Y};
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
  return error <= kSeriesTolerance;
}

// Newton's method on the forward from `_start`, walking onto the globe: each step moves the
// longitude and the latitude by 0.3 radian at most, and puts the place back within half a turn
// of the central meridian and within the poles. From a start far off (an inverse series
// evaluated where it has run away, past a pole say) it walks to a place of the globe, the one
// the start's own slope leads to, instead of leaping between the forward's far periods. False
// when it does not reach a place of the globe whose point is `_plane`. Places and points as
// above.
template <class Forward>
bool InvertOnTheGlobe(const Forward& _forward, const TGIS_Point& _start, const TGIS_Point& _plane,
                      TGIS_Point& _answer) {
  constexpr double pi = std::numbers::pi;
  constexpr double longest = 0.3;
  const auto onGlobe = [](const TGIS_Point& _p) {
    return std::fabs(_p.X) <= pi && std::fabs(_p.Y) <= pi / 2;
  };
  _answer = _start;
  for (int i = 0; i < 60; ++i) {
    const LinearisedForward f = Linearise(_forward, _answer);
    const double ex = f.at.X - _plane.X, ey = f.at.Y - _plane.Y;
    if (std::hypot(ex, ey) <= kSeriesSettled && onGlobe(_answer)) return true;
    TGIS_Point step;
    if (!StepFor(f, ex, ey, step)) return false;
    _answer = {std::clamp(_answer.X - std::clamp(step.X, -longest, longest), -pi, pi),
               std::clamp(_answer.Y - std::clamp(step.Y, -longest, longest), -pi / 2, pi / 2)};
  }
  const TGIS_Point at = _forward(_answer);
  return onGlobe(_answer) && std::hypot(at.X - _plane.X, at.Y - _plane.Y) <= kSeriesTolerance;
}

// The place whose point is `_plane`, followed from `_centre` (a place of the globe) along the
// straight line from the centre's point: in steps the forward's slope predicts and Newton's
// method settles, each short enough that Newton stays beside the prediction. The places so
// reached make a region on which the forward is one-to-one, since each point names one of them:
// false for a point whose line meets a fold of the series, a pole or half a turn from the
// central meridian (the longitude's cut) before it. Places and points as above.
template <class Forward>
bool InvertAlongLine(const Forward& _forward, const TGIS_Point& _centre, const TGIS_Point& _plane,
                     TGIS_Point& _answer) {
  constexpr double half_pi = std::numbers::pi / 2;
  // Radians a step may move the place, and the share of that Newton may correct: a longer
  // correction may have reached another fold of the series.
  constexpr double longest = 0.25;
  constexpr double straying = 0.3;
  constexpr double shortest = 1e-9;
  const TGIS_Point origin = _forward(_centre);
  const double dx = _plane.X - origin.X, dy = _plane.Y - origin.Y;
  // Points hundreds of radii out carry the rounding of their size: Newton settles relative to it.
  const double size = std::max(1.0, std::hypot(_plane.X, _plane.Y));
  TGIS_Point place = _centre;
  double done = 0, share = 1;
  while (done < 1) {
    share = std::min(share, 1 - done);
    TGIS_Point step;
    if (!StepFor(Linearise(_forward, place), share * dx, share * dy, step)) return false;
    const double length = std::hypot(step.X * std::cos(place.Y), step.Y);
    const TGIS_Point target{origin.X + (done + share) * dx, origin.Y + (done + share) * dy};
    TGIS_Point next{place.X + step.X, std::clamp(place.Y + step.Y, -half_pi, half_pi)};
    bool settled = false, strayed = false;
    if (length <= longest) {
      const TGIS_Point predicted = next;
      for (int i = 0; i < 12 && !strayed; ++i) {
        const LinearisedForward there = Linearise(_forward, next);
        const double ex = there.at.X - target.X, ey = there.at.Y - target.Y;
        if (std::hypot(ex, ey) <= kSeriesSettled * size) {
          settled = true;
          break;
        }
        TGIS_Point correction;
        if (!StepFor(there, ex, ey, correction)) break;
        next = {next.X - correction.X, std::clamp(next.Y - correction.Y, -half_pi, half_pi)};
        strayed = !(std::hypot((next.X - predicted.X) * std::cos(next.Y), next.Y - predicted.Y) <=
                    straying * length + 1e-12);
      }
      // Newton's last steps may stall short of a micrometre next to a pole, where the slope
      // vanishes; a millimetre is taken there.
      if (!settled && !strayed && done + share >= 1) {
        const TGIS_Point at = _forward(next);
        settled = std::hypot(at.X - target.X, at.Y - target.Y) <= kSeriesTolerance * size;
      }
    }
    if (!settled || !(std::fabs(next.X) <= std::numbers::pi)) {
      share /= 2;
      if (share < shortest) return false;
      continue;
    }
    place = next;
    done += share;
    share *= 2;
  }
  _answer = place;
  return true;
}

}  // namespace geodesy
