/*
 * Guards against numbers that would break geodetic formulas: each check either returns silently or
 * throws EGIS_Exception naming the value. The projection check walks a table that ties a parameter
 * to a kind of range, and one function turns that kind into a numeric limit. A rule that spans two
 * parameters cannot be expressed in the table, so it follows the loop. Angles are compared in
 * radians and no state is kept, so the checks may run in any order.
 */
#include "geodesy/definition_checks.h"

#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>

#include "foundation/exception.h"

namespace {

// Rounding of a value written in degrees and converted to radians.
constexpr double kDefinitionAngleSlack = 1e-9;
constexpr double kDefinitionLargestDistance = 1e10;  // metres: far beyond any planet
constexpr double kDefinitionLargestScale = 1e3;

// AxisScale admits zero and negative values, which ScaleFactor refuses; Any still demands a finite
// number.
enum class ParameterRangeKind { Latitude, Turn, Distance, ScaleFactor, AxisScale, Any };

struct ParameterRange {
  TGIS_CSProjParameter parameter;
  const char* name;
  ParameterRangeKind range;
};

// Tables as data: each parameter's range.
constexpr ParameterRange kRanges[] = {
    {gppCentralMeridian, "central meridian", ParameterRangeKind::Turn},
    {gppLatitudeOfOrigin, "latitude of origin", ParameterRangeKind::Latitude},
    {gppFalseEasting, "false easting", ParameterRangeKind::Distance},
    {gppFalseNorthing, "false northing", ParameterRangeKind::Distance},
    {gppStandardParallel_1, "standard parallel 1", ParameterRangeKind::Latitude},
    {gppStandardParallel_2, "standard parallel 2", ParameterRangeKind::Latitude},
    {gppPseudoStandardParallel_1, "pseudo standard parallel", ParameterRangeKind::Latitude},
    {gppZone, "zone", ParameterRangeKind::Any},
    {gppScaleFactor, "scale factor", ParameterRangeKind::ScaleFactor},
    {gppLongitudeOfCenter, "longitude of center", ParameterRangeKind::Turn},
    {gppLatitudeOfCenter, "latitude of center", ParameterRangeKind::Latitude},
    {gppAzimuth, "azimuth", ParameterRangeKind::Turn},
    {gppLongitudeOfPoint_1, "longitude of point 1", ParameterRangeKind::Turn},
    {gppLatitudeOfPoint_1, "latitude of point 1", ParameterRangeKind::Latitude},
    {gppLongitudeOfPoint_2, "longitude of point 2", ParameterRangeKind::Turn},
    {gppLatitudeOfPoint_2, "latitude of point 2", ParameterRangeKind::Latitude},
    {gppXScale, "x scale", ParameterRangeKind::AxisScale},
    {gppYScale, "y scale", ParameterRangeKind::AxisScale},
    {gppXYPlaneRotation, "xy plane rotation", ParameterRangeKind::Turn},
};

// NaN and infinity fail every kind, since a comparison with NaN is false; callers for whom NaN
// means absent must filter it out first.
bool InRange(ParameterRangeKind _range, double _v) {
  switch (_range) {
    case ParameterRangeKind::Latitude:
      // The slack lets 90 degrees pass even if conversion rounds it just above pi/2, while
      // 90.0000001 degrees, about 1.7e-9 rad over, is refused.
      return std::fabs(_v) <= std::numbers::pi / 2 + kDefinitionAngleSlack;
    case ParameterRangeKind::Turn:
      return std::fabs(_v) <= 2 * std::numbers::pi + kDefinitionAngleSlack;
    case ParameterRangeKind::Distance:
      return std::fabs(_v) <= kDefinitionLargestDistance;
    case ParameterRangeKind::ScaleFactor:
      return _v > 0 && _v <= kDefinitionLargestScale;
    case ParameterRangeKind::AxisScale:
      return std::fabs(_v) <= kDefinitionLargestScale;
    case ParameterRangeKind::Any:
      return std::isfinite(_v);
  }
  return false;
}

// Six significant digits, so 6378137 reads 6.37814e+06 and a value barely past a limit can print
// like the limit itself.
std::string ShownNumber(double _v) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", _v);
  return text;
}

[[noreturn]] void RefuseDefinition(const std::string& _what) {
  throw EGIS_Exception("Coordinate system definition refused: " + _what, "", 0);
}

// The slack is subtracted here, so a latitude a rounding short of either pole still counts as that
// pole; NaN gives false.
bool AtAPole(double _latitude) { return std::fabs(_latitude) >= std::numbers::pi / 2 - kDefinitionAngleSlack; }

}  // namespace

namespace geodesy {

void CheckEllipsoidFigure(double _semi_major, double _inv_flattening) {
  // Negating the whole condition, rather than testing for bad values, makes NaN refused too.
  if (!(_semi_major > 0 && _semi_major <= kDefinitionLargestDistance))
    RefuseDefinition("semi-major axis " + ShownNumber(_semi_major));
  // With f = 1 / inverse flattening, 1 gives a semi-minor axis of 0 and 0.5 gives f = 2, a
  // negative axis.
  if (!(_inv_flattening == 0 || (std::isfinite(_inv_flattening) && _inv_flattening > 1)))
    RefuseDefinition("inverse flattening " + ShownNumber(_inv_flattening));
}

void CheckPrimeMeridian(double _longitude) {
  if (!InRange(ParameterRangeKind::Turn, _longitude))
    RefuseDefinition("prime meridian " + ShownNumber(_longitude * 180 / std::numbers::pi));
}

void CheckProjectionParameters(const TGIS_CSProjParameterSet& _set,
                               const TGIS_CSProjParameters& _params) {
  for (const ParameterRange& r : kRanges) {
    if (!_set.Contains(r.parameter)) continue;
    const double v = _params.Get(r.parameter);
    // Must precede InRange, which would refuse NaN.
    if (std::isnan(v)) continue;  // not given: the projection's default
    if (!InRange(r.range, v)) RefuseDefinition(std::string(r.name) + " " + ShownNumber(v));
  }
  // A cone touching or cutting the earth only at one pole has no shape.
  const double phi1 = _params.StandardParallel_1;
  const double phi2 = _params.StandardParallel_2;
  // The sign comparison limits this to a shared pole: parallels at +90 and -90 degrees pass.
  if (_set.Contains(gppStandardParallel_1) && _set.Contains(gppStandardParallel_2) &&
      AtAPole(phi1) && AtAPole(phi2) && (phi1 > 0) == (phi2 > 0))
    RefuseDefinition("both standard parallels at one pole");
}

}  // namespace geodesy
