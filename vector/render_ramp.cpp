/*
 * Computes the size and colour a renderer gives one shape by placing its value on one of two
 * ranges. RenderRampStyle orders the bounds, gets the value from the callback or takes the given
 * one, and chooses the range; Interpolate then maps the value to each colour channel and to the
 * size. A rounding that goes out of range throws, and the catch in RenderRampStyle turns this,
 * like an error of the callback, into the defaults or into no style.
 */
#include "vector/render_ramp.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "styling/params_render.h"
#include "styling/style_value_texts.h"

namespace vector {

namespace {

// Below the ranges' lower end by this much: what an expression that yields nothing gives.
constexpr double kNoValueOffset = 10000000;
// Both ends of a logarithmic span that has no logarithm.
constexpr double kNoSpan = 1.7e308;
// The logarithm standing in for values that have none.
constexpr double kNoLogarithm = -307;

struct Ramp {
  double lo;
  double hi;
  int32_t zones;
  int32_t startSize;
  int32_t endSize;
  uint32_t startColor;
  uint32_t endColor;
};

// Halves go to the even neighbour (the default rounding mode).
int64_t RoundChecked(double _value) {
  const double rounded = std::nearbyint(_value);
  // Written as a negated test so that NaN, which fails the comparison, is refused together with
  // values beyond the 32-bit range.
  if (!(std::fabs(rounded) <= static_cast<double>(std::numeric_limits<int32_t>::max())))
    throw std::range_error("render value out of range");
  return static_cast<int64_t>(rounded);
}

int64_t Channel(uint32_t _color, int _shift) { return (_color >> _shift) & 0xFF; }

RenderedStyle Interpolate(const Ramp& _ramp, double _v, const RenderedStyle& _defaults) {
  double a = _ramp.lo;
  double b = _ramp.hi;
  if (_ramp.zones < 0) {
    // Logarithms are taken of magnitudes, so a wholly negative range works too: for -1000 to -10,
    // a is 3 and b is 1, and -100 becomes 2, halfway. A range that touches or crosses zero gets
    // equal ends and so the defaults.
    const double sign = _ramp.lo > 0 && _ramp.hi > 0 ? 1 : -1;
    if (_ramp.lo * sign > 0 && _ramp.hi * sign > 0) {
      a = std::log10(_ramp.lo * sign);
      b = std::log10(_ramp.hi * sign);
    } else {
      a = b = kNoSpan;
    }
    _v = _v * sign > 0 ? std::log10(_v * sign) : kNoLogarithm;
  }
  if (a == b) return _defaults;

  RenderedStyle style;
  for (const int shift : {0, 8, 16}) {
    const int64_t start = Channel(_ramp.startColor, shift);
    const int64_t end = Channel(_ramp.endColor, shift);
    // Halfway from 0 to 255 the offset is 127.5, which rounds to 128. The clamp holds channels of
    // values just outside the range, such as those the tolerance lets through.
    const int64_t channel = start + RoundChecked((_v - a) * static_cast<double>(end - start) / (b - a));
    style.Color |= static_cast<uint32_t>(std::clamp<int64_t>(channel, 0, 255)) << shift;
  }
  const int64_t size =
      _ramp.startSize +
      RoundChecked((_v - a) * (static_cast<double>(_ramp.endSize) - _ramp.startSize) / (b - a));
  if (size < std::numeric_limits<int32_t>::min() || size > std::numeric_limits<int32_t>::max())
    throw std::range_error("render size out of range");
  style.Size = static_cast<int32_t>(size);
  return style;
}

}  // namespace

std::optional<RenderedStyle> RenderRampStyle(const TGIS_ParamsRender& _render,
                                             const std::function<double(double)>& _evaluate,
                                             double _value) {
  const RenderedStyle defaults{_render.SizeDefault(), _render.ColorDefault()};
  if (_render.Expression().empty()) return defaults;

  const Ramp first{std::min(_render.MinVal(), _render.MaxVal()),
                   std::max(_render.MinVal(), _render.MaxVal()),
                   _render.Zones(),
                   _render.StartSize(),
                   _render.EndSize(),
                   _render.StartColor(),
                   _render.EndColor()};
  const Ramp second{std::min(_render.MinValEx(), _render.MaxValEx()),
                    std::max(_render.MinValEx(), _render.MaxValEx()),
                    _render.ZonesEx(),
                    _render.StartSizeEx(),
                    _render.EndSizeEx(),
                    _render.StartColorEx(),
                    _render.EndColorEx()};
  // Tolerance for values on a bound that went through text and back.
  const double eps =
      std::max({0.0, (first.hi - first.lo) / 1e12, (second.hi - second.lo) / 1e15});

  try {
    double rmin = first.zones != 0 ? first.lo : second.lo;
    double rmax = first.zones != 0 ? first.hi : second.hi;
    if (second.zones != 0) {
      rmin = std::min(rmin, second.lo);
      rmax = std::max(rmax, second.hi);
    }
    // The callback gets a default far below the ranges in use, so an expression without a value
    // comes back under rmin and takes the defaults.
    const double v = _evaluate ? _evaluate(rmin - kNoValueOffset) : _value;
    if (_evaluate && v < rmin) return defaults;
    // Negated so that NaN ends here too.
    if (!(v > rmin - eps) || !(v < rmax + eps)) return defaults;

    // A value on a bound that both ranges share goes to the first: with 0 to 10 and 10 to 20, 10
    // lies on the first ramp.
    const Ramp& ramp = v > first.lo - eps && v < first.hi + eps ? first : second;
    if (ramp.zones == 0) return defaults;
    return Interpolate(ramp, v, defaults);
  } catch (const std::exception&) {
    if (_render.SizeDefault() == kGisRenderSize || _render.ColorDefault() == kGisRenderColor)
      return std::nullopt;
    return defaults;
  }
}

}  // namespace vector
