// Altitude zones written from colour ramps: evenly spaced zones coloured in hue, saturation and
// lightness (GenerateRamp) or following a colour map in red, green and blue (GenerateRampEx).
// Zone lines read "lower,upper,colour[,legend]" with values in the dot notation.

#include <cmath>
#include <string>
#include <vector>

#include "formats/raster/layer_pixel.h"
#include "foundation/number_text.h"
#include "styling/params_pixel.h"
#include "styling/params_section_pixel.h"
#include "styling/style_value_texts.h"

namespace {

// Zone values are rounded to a number of decimals that suits the width of the value range.
class ZoneRounding {
 public:
  explicit ZoneRounding(double _range) {
    const double x = std::fabs(_range);
    // An empty (or unreadable) range has no decimals to suit: its values are kept as they are.
    if (!(x > 0) || !std::isfinite(x)) return;
    int32_t decimals;
    double factor = 1;
    if (x < 0.1) {
      decimals = 3;
      factor = 10;
      while (x * factor < 0.1) factor *= 10;
    } else if (x < 1) {
      decimals = 3;
    } else if (x < 10) {
      decimals = 2;
    } else if (x < 100) {
      decimals = 1;
    } else if (x < 100000) {
      decimals = 0;
    } else {
      return;
    }
    q = static_cast<double>(static_cast<float>(std::pow(10.0, decimals))) * factor;
  }

  double operator()(double _value) const {
    return q == 0 ? _value : std::nearbyint(_value * q) / q;
  }

 private:
  double q = 0;
};

std::string ZoneLine(double _lower, double _upper, TGIS_Color _colour) {
  return GisFloatToDotStr(_lower) + "," + GisFloatToDotStr(_upper) + "," + GisColorToText(_colour);
}

std::string ZoneLine(double _lower, double _upper, TGIS_Color _colour, double _legend) {
  return ZoneLine(_lower, _upper, _colour) + "," + GisFloatToDotStr(_legend);
}

double TwoDecimals(double _value) { return std::nearbyint(_value * 100) / 100; }

}  // namespace

void TGIS_LayerPixel::GenerateRamp(TGIS_Color _startColor, TGIS_Color _middleColor,
                                   TGIS_Color _endColor, double _minValue, double _midValue,
                                   double _maxValue, bool _useMiddle, double _rampInterval,
                                   double _legendInterval, TGIS_ParamsSectionPixel* _params,
                                   bool _clearMapZones) {
  const ZoneRounding R(_maxValue - _minValue);
  TGIS_ParamsSectionPixel zones;
  zones.Pixel().SetGridBand(GetParams().Pixel().GridBand());
  zones.Pixel().SetGridNoValue(GetParams().Pixel().GridNoValue());
  styling::ZoneList& lines = zones.Pixel().AltitudeMapZones();

  double legendNext = R(_minValue);
  double cur = R(_minValue);
  double next = R(_minValue);
  // One zone from cur; false when it would not advance (an interval of 0, or below the
  // rounding step), which ends the loop that asked for it.
  const auto zone = [&](TGIS_Color _c1, TGIS_Color _c2, double _a, double _b, bool _legendRounded) {
    next = R(cur + _rampInterval);
    if (!(next > cur)) {
      next = cur;
      return false;
    }
    const TGIS_Color colour = GisGradientColorHSL(_c1, _c2, _a, _b, cur);
    if (next >= legendNext) {
      lines.Add(ZoneLine(cur, next, colour, _legendRounded ? TwoDecimals(cur) : cur));
      legendNext += _legendInterval;
    } else {
      lines.Add(ZoneLine(cur, next, colour));
    }
    cur = next;
    return true;
  };

  if (_useMiddle) {
    while (_midValue >= next && zone(_startColor, _middleColor, _minValue, _midValue, true)) {
    }
    cur = R(_midValue);
    next = R(_midValue);
    while (_maxValue > cur && zone(_middleColor, _endColor, _midValue, _maxValue, false)) {
    }
  } else {
    while (_maxValue >= next && zone(_startColor, _endColor, _minValue, _maxValue, false)) {
    }
  }
  lines.Add(ZoneLine(
      cur, next, GisGradientColorHSL(_startColor, _endColor, _minValue, _maxValue, next), next));

  TGIS_ParamsSectionPixel& target = _params ? *_params : GetParams();
  if (_clearMapZones) {
    target.Assign(&zones);
  } else {
    for (const std::string& line : lines.Strings()) target.Pixel().AltitudeMapZones().Add(line);
  }
}

void TGIS_LayerPixel::GenerateRampEx(double _minValue, double _maxValue,
                                     const std::vector<TGIS_ColorMap>& _colorMap,
                                     TGIS_ParamsSectionPixel* _params) {
  const ZoneRounding R(_maxValue - _minValue);
  const double range = _maxValue - _minValue;
  TGIS_ParamsSectionPixel zones;
  styling::ZoneList& lines = zones.Pixel().AltitudeMapZones();

  size_t lastLegend = 0;
  double zoneStart = R(0);
  double zoneEnd = R(0);
  double cur = R(zoneStart);
  double next = R(zoneStart);
  TGIS_Color c1 = 0;
  TGIS_Color c2 = 0;
  for (size_t k = 0; k + 1 < _colorMap.size(); ++k) {
    c1 = _colorMap[k].RGB;
    c2 = _colorMap[k + 1].RGB;
    zoneStart = R(_minValue + range * _colorMap[k].Index / 100);
    zoneEnd = R(_minValue + range * _colorMap[k + 1].Index / 100);
    const double span = zoneEnd - zoneStart;
    if (span == 0) continue;
    double step = R(span / 10);
    if (step == 0) step = span;
    cur = R(zoneStart);
    next = R(zoneStart);
    while (zoneEnd > next) {
      next = R(cur + step);
      // A step lost in rounding would never reach the segment's end.
      if (!(next > cur)) {
        next = cur;
        break;
      }
      const TGIS_Color colour = GisGradientColorRGB(c1, c2, zoneStart, zoneEnd, cur);
      if (k >= lastLegend) {
        lines.Add(ZoneLine(cur, next, colour, cur));
        lastLegend = k + 1;
      } else {
        lines.Add(ZoneLine(cur, next, colour));
      }
      cur = next;
    }
  }
  lines.Add(ZoneLine(cur, next, GisGradientColorRGB(c1, c2, zoneStart, zoneEnd, next), next));

  TGIS_ParamsSectionPixel& target = _params ? *_params : GetParams();
  target.Assign(&zones);
}
