#include "shapes/crossing_point.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "foundation/exact_sum.h"

namespace shapes {
namespace {

using Wide = long double;
using foundation::BasicExactSum;
using foundation::Difference;
using foundation::Exact2;

// The unit roundoff of the wide type.
constexpr Wide kWideUnit = std::numeric_limits<Wide>::epsilon() / 2;

// A crossing computed in the wide type, with a bound on how far each coordinate may lie from the
// exact one.
struct WideCrossing {
  Wide x, y;
  Wide errorX, errorY;
};

// The crossing along `_a` at t = n / d, t held to [0, 1]. Every product and difference rounds
// by a unit of the wide type at most; the bound is twice what those roundings can add up to, and
// infinite where the denominator is too near its own rounding to bound t.
WideCrossing CrossingInWide(const TGIS_Line& _a, const TGIS_Line& _b, double _r) {
  const Wide ax = Wide{_a.X2} - _a.X1;
  const Wide ay = Wide{_a.Y2} - _a.Y1;
  const Wide bx = Wide{_b.X2} - _b.X1;
  const Wide by = Wide{_b.Y2} - _b.Y1;
  const Wide wx = Wide{_a.X1} - _b.X1;
  const Wide wy = Wide{_a.Y1} - _b.Y1;
  const Wide d1 = ax * by;
  const Wide d2 = ay * bx;
  const Wide d = d1 - d2;
  const Wide n1 = wy * bx;
  const Wide n2 = wx * by;
  const Wide n = n1 - n2;
  const Wide errorD = 5 * kWideUnit * (std::fabs(d1) + std::fabs(d2));
  const Wide errorN = 5 * kWideUnit * (std::fabs(n1) + std::fabs(n2));
  Wide t = d != 0 ? n / d : Wide{_r};
  Wide errorT = std::numeric_limits<Wide>::infinity();
  if (4 * errorD < std::fabs(d))
    errorT = (errorN + std::fabs(t) * errorD) * 4 / (3 * std::fabs(d)) + kWideUnit * std::fabs(t);
  t = std::clamp(t, Wide{0}, Wide{1});
  const Wide x = _a.X1 + t * ax;
  const Wide y = _a.Y1 + t * ay;
  const auto bound = [&](Wide _along, Wide _at) {
    return 2 * (errorT * std::fabs(_along) * (1 + kWideUnit) +
                3 * kWideUnit * std::fabs(t * _along) + 2 * kWideUnit * std::fabs(_at));
  };
  return {x, y, bound(ax, x), bound(ay, y)};
}

// `_value` rounded to a double when everything within `_error` of it rounds alike; NaN otherwise.
double SureRounding(Wide _value, Wide _error) {
  const double rounded = static_cast<double>(_value);
  const bool sure = static_cast<double>(_value - _error) == rounded &&
                    static_cast<double>(_value + _error) == rounded;
  return sure ? rounded : std::numeric_limits<double>::quiet_NaN();
}

// Two products of parts held exactly, one taken from the other: at most sixteen values.
using ProductSum = BasicExactSum<16>;

// The double nearest to the crossing's coordinate c = `_start` + (`_n` / `_d`) `_step` (exact
// sums, `_d` not zero), searched from `_guess` a unit in the last place at a time: c lies beyond
// the midpoint m to a neighbour when (`_start` - m) `_d` + `_n` `_step` has the sign of `_d`. An
// exact midpoint goes to the even neighbour. NaN when the search runs beyond a guess's few units
// of error: only products beyond the doubles' range take it there.
double NearestCoordinate(double _start, const Exact2& _step, const ProductSum& _n,
                         const ProductSum& _d, int _signD, double _guess) {
  const auto beyond = [&](double _neighbour) {
    const double half = (_neighbour - _guess) / 2;
    const Exact2 offset = Difference(_start, _guess);
    BasicExactSum<160> rest;
    rest.AddScaled(_d, offset.high);
    rest.AddScaled(_d, offset.low);
    rest.AddScaled(_d, -half);
    rest.AddScaled(_n, _step.high);
    rest.AddScaled(_n, _step.low);
    return rest.Sign() * _signD * (half > 0 ? 1 : -1);
  };
  const auto even = [](double _value) {
    int exponent;
    return std::fmod(std::ldexp(std::frexp(_value, &exponent), 53), 2) == 0;
  };
  constexpr int kMostSteps = 64;
  int steps = 0;
  for (const double direction :
       {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()}) {
    while (true) {
      const double neighbour = std::nextafter(_guess, direction);
      const int side = beyond(neighbour);
      if (side < 0) break;
      if (side == 0) return even(_guess) ? _guess : neighbour;
      if (++steps > kMostSteps) return std::numeric_limits<double>::quiet_NaN();
      _guess = neighbour;
    }
  }
  return _guess;
}

}  // namespace

TGIS_Point NearestCrossingPoint(const TGIS_Line& _a, const TGIS_Line& _b, double _r) {
  const WideCrossing wide = CrossingInWide(_a, _b, _r);
  const double x = SureRounding(wide.x, wide.errorX);
  const double y = SureRounding(wide.y, wide.errorY);
  if (!std::isnan(x) && !std::isnan(y)) return {x, y};

  // Near a rounding boundary, or the lines too near parallel for the wide type: the crossing
  // along `_a` at t = n / d worked out exactly. Most crossings never come here.
  const TGIS_Point rounded{static_cast<double>(wide.x), static_cast<double>(wide.y)};
  const Exact2 ax = Difference(_a.X2, _a.X1);
  const Exact2 ay = Difference(_a.Y2, _a.Y1);
  const Exact2 bx = Difference(_b.X2, _b.X1);
  const Exact2 by = Difference(_b.Y2, _b.Y1);
  const Exact2 wx = Difference(_a.X1, _b.X1);
  const Exact2 wy = Difference(_a.Y1, _b.Y1);
  ProductSum d;
  foundation::AddProduct(d, ax, by, 1);
  foundation::AddProduct(d, ay, bx, -1);
  ProductSum n;
  foundation::AddProduct(n, wy, bx, 1);
  foundation::AddProduct(n, wx, by, -1);
  const int signD = d.Sign();
  if (signD == 0) return rounded;
  if (n.Sign() * signD < 0) return {_a.X1, _a.Y1};
  BasicExactSum<64> beyondEnd;
  beyondEnd.AddScaled(n, 1);
  beyondEnd.AddScaled(d, -1);
  if (beyondEnd.Sign() * signD > 0) return {_a.X2, _a.Y2};
  const auto coordinate = [&](double _start, const Exact2& _step) {
    // (the start's coordinate times d, two values for each of d's parts, and n times the step,
    // four for each of n's)
    BasicExactSum<96> scaled;
    scaled.AddScaled(d, _start);
    scaled.AddScaled(n, _step.high);
    scaled.AddScaled(n, _step.low);
    const double guess = scaled.Estimate() / d.Estimate();
    // (beyond the doubles' range the exact sums hold nothing sound)
    if (!std::isfinite(guess)) return std::numeric_limits<double>::quiet_NaN();
    // (+ 0 makes a crossing at exactly zero +0, as the plain formula gives it)
    return NearestCoordinate(_start, _step, n, d, signD, guess) + 0.0;
  };
  const double exactX = std::isnan(x) ? coordinate(_a.X1, ax) : x;
  const double exactY = std::isnan(y) ? coordinate(_a.Y1, ay) : y;
  if (std::isnan(exactX) || std::isnan(exactY)) return rounded;
  return {exactX, exactY};
}

}  // namespace shapes
