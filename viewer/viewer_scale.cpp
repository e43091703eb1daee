/*
 * Converts between the viewer's zoom and the map scale, which is length on screen divided by
 * length on the ground, so 1:5000 is 0.0002. Reading measures the ground between two points on the
 * window's middle line, on the system's ellipsoid if it has one, otherwise in plain map units.
 * Setting corrects the zoom step by step until the measured scale matches. The text forms wrap the
 * numeric ones.
 */
#include <cmath>
#include <cstdio>
#include <string>

#include "crs/geographic_coordinate_system.h"
#include "crs/projected_coordinate_system.h"
#include "foundation/number_text.h"
#include "geodesy/datum.h"
#include "geodesy/ellipsoid.h"
#include "viewer/viewer.h"

namespace {

// The ellipsoid on which ground distances of the system are measured; nil for other systems.
const TGIS_CSEllipsoid* EllipsoidOf(TGIS_CSCoordinateSystem* _cs) {
  const TGIS_CSGeographicCoordinateSystem* geocs = nullptr;
  if (auto* projected = dynamic_cast<TGIS_CSProjectedCoordinateSystem*>(_cs))
    geocs = projected->Geocs();
  else
    geocs = dynamic_cast<TGIS_CSGeographicCoordinateSystem*>(_cs);
  if (!geocs || !geocs->Datum()) return nullptr;
  return geocs->Datum()->Ellipsoid();
}

// Rounds a denominator (or numerator) of a scale to a readable number of digits.
double RoundedScaleValue(double _value) {
  // The bounds are strict and values up to 10 pass unchanged: 25432 takes step 100 and gives
  // 25400, while exactly 100 takes step 1.
  double step = 0;
  if (_value > 1000000)
    step = 10000;
  else if (_value > 100000)
    step = 1000;
  else if (_value > 10000)
    step = 100;
  else if (_value > 100)
    step = 10;
  else if (_value > 10)
    step = 1;
  if (step == 0) return _value;
  return std::nearbyint(_value / step) * step;
}

std::string FormatWhole(double _value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.0f", _value);
  return buffer;
}

}  // namespace

double TGIS_Viewer::MeasureScale() const {
  double r = 1;
  if (IsEmpty()) return r;
  const double screenY = ClientHeight() / 2.0;
  const auto sample = [&](double _d, TGIS_Point& _a, TGIS_Point& _b) {
    _a = UnrotatedPoint(ScreenToMapEx({ClientWidth() / 2.0 - _d, screenY}));
    _b = UnrotatedPoint(ScreenToMapEx({ClientWidth() / 2.0 + _d, screenY}));
    return !(_a.X > 1e30 || _a.Y > 1e30 || _b.X > 1e30 || _b.Y > 1e30);
  };
  // Metres on screen: at 96 pixels per inch, 10 pixels are 150 twips, or about 0.00265 m.
  const auto screenLength = [&](double _d) {
    return PixelsToTwips(static_cast<int32_t>(2 * _d)) / 1440.0 * 2.54 / 100;
  };
  TGIS_Point a, b;
  if (!sample(5, a, b)) return r;
  const TGIS_CSEllipsoid* ellipsoid = EllipsoidOf(FCS);
  if (!ellipsoid) {
    const double g = GisPointDistance(a, b);
    if (g == 0) return r;
    return screenLength(5) / g;
  }
  // A failed conversion counts as distance 0, which makes the measurement return 1.
  const auto ground = [&](const TGIS_Point& _a, const TGIS_Point& _b) {
    const TGIS_Point wa = FCS->ToWGS(_a);
    if (FCS->Error() > 0) return 0.0;
    const TGIS_Point wb = FCS->ToWGS(_b);
    if (FCS->Error() > 0) return 0.0;
    return ellipsoid->Distance(wa, wb);
  };
  double d = 5;
  double g = ground(a, b);
  if (g == 0) return r;
  // When 10 pixels cover less than 10 m, the base widens to 1000 pixels, so 5 m become about 500
  // m. The final division must use the same d.
  if (g < 10) {
    d = 500;
    if (!sample(d, a, b)) return r;
    g = ground(a, b);
    if (g == 0) return r;
  }
  return screenLength(d) / g;
}

double TGIS_Viewer::ScaleAsFloat() const {
  if (FTemporaryScaleInternal != 0) return FTemporaryScaleInternal;
  try {
    return MeasureScale();
  } catch (...) {
    // The scale is informative: a failed measurement shows as 1.
    return 1;
  }
}

void TGIS_Viewer::SetScaleAsFloat(double _value) {
  Lock();
  try {
    for (int round = 0; round < 10; ++round) {
      const double scale = ScaleAsFloat();
      // The negated test also ends the loop on NaN, as 0:0 gives, before it can reach the zoom.
      if (!(_value / 10000000 < std::abs(scale - _value) / scale)) break;
      SetZoom(FZoom * _value / scale);
    }
  } catch (...) {
    Unlock();
    throw;
  }
  Unlock();
}

std::string TGIS_Viewer::ScaleAsText() const {
  const double x = ScaleAsFloat();
  if (x == 0 || x > 1e30) return {};
  if (x < 1) return "1:" + FormatWhole(RoundedScaleValue(1 / x));
  return FormatWhole(RoundedScaleValue(x)) + ":1";
}

void TGIS_Viewer::SetScaleAsText(const std::string& _value) {
  // A slash counts only where there is no colon; text with neither is the scale itself, such as
  // 0.0002.
  std::size_t separator = _value.find(':');
  if (separator == std::string::npos) separator = _value.find('/');
  if (separator == std::string::npos) {
    SetScaleAsFloat(GisStrToFloatTolerant(_value));
    return;
  }
  const double numerator = GisStrToFloatTolerant(std::string_view(_value).substr(0, separator));
  const double denominator =
      GisStrToFloatTolerant(std::string_view(_value).substr(separator + 1, 1024));
  SetScaleAsFloat(numerator / denominator);
}
