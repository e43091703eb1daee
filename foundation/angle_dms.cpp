/*
 * Converts between radians and degrees, minutes and seconds. Splitting runs from the public
 * functions through SplitAngle, with a range check or wrap first for latitudes and longitudes, and
 * Store then fits the fraction into the caller's 32 bits. Joining runs through GisDMSToAngle,
 * after which latitudes and longitudes apply their narrower limits. The sign travels apart from
 * the magnitudes, and range failures end in RaiseInvalidAngle.
 */
#include "foundation/angle_dms.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "foundation/exception.h"
#include "foundation/number_text.h"
#include "foundation/resource_text.h"

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kTwoPi = 2 * std::numbers::pi;
constexpr double kDegreesPerRadian = 180 / std::numbers::pi;

void CheckRange(double _angle, double _limit) {
  // Written so that a NaN fails the test too.
  if (!(_angle >= -_limit && _angle <= _limit)) foundation::RaiseInvalidAngle(_angle);
}

// Wraps on the upper side only: 200° becomes -160°, but -200° is left alone and fails the second
// check.
double WrapLongitude(double _angle) {
  CheckRange(_angle, kTwoPi);
  if (_angle > kPi) _angle -= kTwoPi;
  CheckRange(_angle, kPi);
  return _angle;
}

}  // namespace

namespace foundation {

void RaiseInvalidAngle(double _angle) {
  throw EGIS_Exception(GisResourceText(GIS_RS_ERR_COORDINATE_INVALID),
                       GisFloatToDotStr(_angle * kDegreesPerRadian), 0);
}

}  // namespace foundation

namespace foundation {

DmsParts SplitAngle(double _angle, int32_t _decimals) {
  CheckRange(_angle, kTwoPi);
  const int32_t decimals = std::clamp(_decimals, 0, 15);
  double v = std::fabs(_angle) * kDegreesPerRadian;
  // Whole degrees that arrive a hair off through the radian conversion stay whole.
  if (std::fabs(v - std::nearbyint(v)) < 1e-9) v = std::nearbyint(v);

  const double scale = std::pow(10.0, decimals);
  // Each step takes the whole part and multiplies the rest by 60: 28.5125° gives 28, then 30.75
  // minutes gives 30, then 0.75 gives 45 seconds.
  double deg = std::trunc(v);
  const double m = (v - deg) * 60;
  double min = std::trunc(m);
  const double s = (m - min) * 60;
  double sec = std::trunc(s);
  double frac = std::nearbyint((s - sec) * scale);
  // Rounding can fill the fraction, so carries run from the smallest part up. With 2 decimals,
  // 59.996 seconds gives 99.6, rounded to 100, which equals the scale; the seconds become 60 and
  // turn into one more minute.
  if (frac >= scale) {
    sec += 1;
    frac = 0;
  }
  if (sec >= 60) {
    min += 1;
    sec = 0;
  }
  if (min >= 60) {
    deg += 1;
    min = 0;
  }
  // The sign comes from the angle itself because the parts hold magnitudes: -0.5° has 0 degrees,
  // 30 minutes and sign -1.
  return {static_cast<int32_t>(deg), static_cast<int32_t>(min), static_cast<int32_t>(sec),
          static_cast<int64_t>(frac), _angle < 0 ? -1 : 1};
}

DmsParts SplitLatitude(double _angle, int32_t _decimals) {
  CheckRange(_angle, kPi / 2);
  return SplitAngle(_angle, _decimals);
}

DmsParts SplitLongitude(double _angle, int32_t _decimals) {
  return SplitAngle(WrapLongitude(_angle), _decimals);
}

}  // namespace foundation

namespace {

void Store(const foundation::DmsParts& _parts, int32_t& _deg, int32_t& _min, int32_t& _sec,
           int32_t& _frac, int32_t& _sign) {
  _deg = _parts.Deg;
  _min = _parts.Min;
  _sec = _parts.Sec;
  // The loop drops last digits until the value fits 32 bits: 9876543210 becomes 987654321.
  int64_t frac = _parts.Frac;
  while (frac > INT32_MAX) frac /= 10;
  _frac = static_cast<int32_t>(frac);
  _sign = _parts.Sign;
}

}  // namespace

void GisAngleToDMS(double _angle, int32_t& _deg, int32_t& _min, int32_t& _sec, int32_t& _frac,
                   int32_t& _sign, int32_t _decimals) {
  Store(foundation::SplitAngle(_angle, _decimals), _deg, _min, _sec, _frac, _sign);
}

void GisLatitudeToDMS(double _angle, int32_t& _deg, int32_t& _min, int32_t& _sec, int32_t& _frac,
                      int32_t& _sign, int32_t _decimals) {
  Store(foundation::SplitLatitude(_angle, _decimals), _deg, _min, _sec, _frac, _sign);
}

void GisLongitudeToDMS(double _angle, int32_t& _deg, int32_t& _min, int32_t& _sec, int32_t& _frac,
                       int32_t& _sign, int32_t _decimals) {
  Store(foundation::SplitLongitude(_angle, _decimals), _deg, _min, _sec, _frac, _sign);
}

double GisDMSToAngle(double _deg, double _min, double _sec, int32_t _sign) {
  int32_t sign = _sign == 0 ? 1 : _sign;
  // Negative degrees override the sign given: -10, 30, 0 with sign 1 is -10.5°. Zero degrees carry
  // no sign of their own, so an angle between -1° and 0° needs a negative _sign.
  if (_deg < 0) sign = -1;
  const double angle =
      sign * (std::fabs(_deg) + std::fabs(_min / 60) + std::fabs(_sec / 3600)) / kDegreesPerRadian;
  CheckRange(angle, kTwoPi);
  return angle;
}

double GisDMSToLatitude(double _deg, double _min, double _sec) {
  return GisDMSToLatitude(_deg, _min, _sec, 1);
}

double GisDMSToLatitude(double _deg, double _min, double _sec, int32_t _sign) {
  const double angle = GisDMSToAngle(_deg, _min, _sec, _sign);
  CheckRange(angle, kPi / 2);
  return angle;
}

double GisDMSToLongitude(double _deg, double _min, double _sec) {
  return GisDMSToLongitude(_deg, _min, _sec, 1);
}

double GisDMSToLongitude(double _deg, double _min, double _sec, int32_t _sign) {
  return WrapLongitude(GisDMSToAngle(_deg, _min, _sec, _sign));
}
