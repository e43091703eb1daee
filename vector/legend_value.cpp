/*
 * Turns the number of a legend entry into a value on the renderer's ramp and writes it as text.
 * The sign of the id picks one of two ranges; the boundary is computed together with the width of
 * the zones at its ends, and the narrower width decides the digits unless the caller fixes the
 * rounding. A value that cannot be written becomes #ERR.
 */
#include "vector/legend_value.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <stdexcept>

#include "styling/params_render.h"

namespace vector {

namespace {

constexpr double kNoValue = 1.7e308;
constexpr double kLargestValue = 8.5e307;
// Digits at which the text switches to the exponent form.
constexpr int32_t kExponentDigits = 10;

// A positive zone count divides the range evenly: 0 to 100 in 5 zones puts entry 2 at 20. A
// negative one divides it by logarithms: 1 to 1000 in -3 zones puts entry 2 at 10. The count must
// not be zero.
std::optional<LegendZone> ZoneOfRange(double _lo, double _hi, int32_t _zones, int32_t _entry) {
  LegendZone zone;
  const double zones = std::abs(static_cast<double>(_zones));
  if (_zones > 0) {
    zone.Value = (_hi - _lo) / zones * (_entry - 1) + _lo;
    // Even zones share one width, so this large value lets FirstStep win the minimum in Digits.
    zone.LastStep = kNoValue;
    zone.FirstStep = std::fabs(_hi - _lo) / zones;
    return zone;
  }
  const double sign = _hi > 0 && _lo > 0 ? 1 : -1;
  // Logarithms need both ends on the same side of zero; two negative ends are mirrored and the
  // sign is put back afterwards.
  if (_hi * sign > 0 && _lo * sign > 0) {
    const double l0 = std::log10(_lo * sign);
    const double l1 = std::log10(_hi * sign);
    const auto boundary = [&](double k) { return std::pow(10.0, (l1 - l0) / zones * k + l0); };
    zone.Value = boundary(_entry - 1) * sign;
    if (zones > 1) {
      zone.LastStep = std::fabs(boundary(zones) - boundary(zones - 1));
      zone.FirstStep = std::fabs(boundary(1) - boundary(0));
    }
  }
  return zone;
}

int32_t Digits(const LegendZone& _zone, int32_t _round) {
  // A negative result counts places left of the point: -1 rounds to units, -3 to hundreds.
  if (_round < 0) return _round + 1;
  if (_round > 0) return _round;
  const double step = std::min(_zone.LastStep, _zone.FirstStep);
  if (!(step > 0)) return 8;
  // A step of 0.5 gives 1 decimal, 20 gives none, and 250 gives -1, which rounds to tens.
  return -static_cast<int32_t>(std::nearbyint(std::log10(step) - 1));
}

std::string Chars(double _value, std::chars_format _format, int _precision) {
  char buffer[400];
  const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, _value, _format, _precision);
  if (error != std::errc()) throw std::runtime_error("legend value cannot be written");
  return std::string(buffer, end);
}

// Five significant digits, an upper-case "E", the exponent's sign and at least three digits.
std::string ExponentText(double _value) {
  // For 1234.5678 this gives 1.2346e+03, which becomes 1.2346E+003.
  std::string text = Chars(_value, std::chars_format::scientific, 4);
  const std::size_t e = text.find('e');
  const char sign = text[e + 1];
  std::string digits = text.substr(e + 2);
  while (digits.size() < 3) digits.insert(digits.begin(), '0');
  return text.substr(0, e) + "E" + sign + digits;
}

}  // namespace

std::optional<LegendZone> LegendZoneOf(const TGIS_ParamsRender& _render, int32_t _id) {
  // Five zones have six boundaries, so ids 1 to 6 are valid here, but only -1 to -5 below. The
  // 64-bit casts keep the lowest int32 from overflowing when negated.
  if (_id > 0 && _render.Zones() != 0 &&
      static_cast<int64_t>(_id) <= std::abs(static_cast<int64_t>(_render.Zones())) + 1)
    return ZoneOfRange(_render.MinVal(), _render.MaxVal(), _render.Zones(), _id);
  if (_id < 0 && _render.ZonesEx() != 0 &&
      -static_cast<int64_t>(_id) <= std::abs(static_cast<int64_t>(_render.ZonesEx())))
    return ZoneOfRange(_render.MinValEx(), _render.MaxValEx(), _render.ZonesEx(),
                       static_cast<int32_t>(-static_cast<int64_t>(_id)));
  return std::nullopt;
}

std::string LegendValueText(const LegendZone& _zone, int32_t _round) {
  double value = _zone.Value;
  if (!(value <= kLargestValue) || std::isnan(value)) return "#ERR";
  try {
    const int32_t digits = Digits(_zone, _round);
    const double scale = std::pow(10.0, std::abs(static_cast<double>(digits)));
    // Rounded to the nearest, halves to even: a zone boundary computed as 0.29999999999999999
    // is labelled 0.3, not 0.2. Adding 0 turns a negative zero into a plain one.
    if (digits < 0)
      value = std::nearbyint(value / scale) * scale + 0.0;
    else if (digits == 0)
      value = std::nearbyint(value) + 0.0;
    else
      value = std::nearbyint(value * scale) / scale + 0.0;
    // Scaling can overflow even when the value itself was in range.
    if (!std::isfinite(value)) return "#ERR";
    if (digits >= kExponentDigits) return ExponentText(value);
    return Chars(value, std::chars_format::fixed, digits < 1 ? 0 : digits);
  } catch (const std::exception&) {
    return "#ERR";
  }
}

}  // namespace vector
