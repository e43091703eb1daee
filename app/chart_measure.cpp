/*
 * Measures between two chart points and words the results. Distances, true bearings and range
 * circles go through the ellipsoid of the chart's geographic system, or of a projected system's
 * base, and fall back to plane arithmetic in map units when that path yields nothing usable. The
 * geodesic functions work in radians, so points are converted on the way in and, for circles, back
 * into the chart's system on the way out.
 */
#include "app/chart_measure.h"

#include <cmath>
#include <numbers>
#include <optional>

#include "app/calculator_rows.h"
#include "app/degree_notation.h"
#include "crs/coordinate_system.h"
#include "crs/geographic_coordinate_system.h"
#include "crs/projected_coordinate_system.h"
#include "geodesy/datum.h"
#include "geodesy/ellipsoid.h"
#include "geodesy/geodesic.h"
#include "geodesy/units.h"

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;

// Kilometres put the scale bar in the automatic metric unit, so that a short bar reads in metres.
constexpr DistanceUnit kDistanceUnits[] = {
    {1, 1, " m @ ", 9001, ""},
    {1000, 2, " kms @ ", 904201, ""},
    {1609.34, 2, " Miles @ ", 9093, ""},
    {1852, 2, " Nm @ ", 9030, "Nm"},
};

// The geographic system whose ellipsoid measures the chart: the chart's own when geographic, the
// base of a projected one; nullptr for any other.
TGIS_CSGeographicCoordinateSystem* MeasuringSystem(TGIS_CSCoordinateSystem* chartCS) {
  if (auto* geographic = dynamic_cast<TGIS_CSGeographicCoordinateSystem*>(chartCS))
    return geographic;
  if (auto* projected = dynamic_cast<TGIS_CSProjectedCoordinateSystem*>(chartCS))
    return projected->Geocs();
  return nullptr;
}

const TGIS_CSEllipsoid* EllipsoidOf(const TGIS_CSGeographicCoordinateSystem* geographic) {
  if (geographic == nullptr || geographic->Datum() == nullptr) return nullptr;
  const TGIS_CSEllipsoid* ellipsoid = geographic->Datum()->Ellipsoid();
  // A semi-major axis that is not positive counts as no ellipsoid, which sends callers to their
  // plane fallback.
  return ellipsoid != nullptr && ellipsoid->SemiMajor() > 0 ? ellipsoid : nullptr;
}

// A chart point as longitude and latitude in radians on the measuring system's datum; nothing
// when it does not convert.
std::optional<TGIS_Point> ToRadians(TGIS_CSGeographicCoordinateSystem& geographic,
                                    TGIS_CSCoordinateSystem* chartCS, const TGIS_Point& point) {
  const TGIS_Point converted = geographic.FromCS(chartCS, point);
  // The error state belongs to the conversion just made, so it is tested before the result is
  // used.
  if (geographic.Error() != GIS_CS_ERROR_NONE || !std::isfinite(converted.X) ||
      !std::isfinite(converted.Y))
    return std::nullopt;
  const TGIS_CSUnits& units = *geographic.Units();
  return GisMakePoint(units.ToBase(converted.X), units.ToBase(converted.Y));
}

std::vector<TGIS_Point> PlaneCircle(const TGIS_Point& centre, double radius, int segments) {
  std::vector<TGIS_Point> points;
  for (int i = 0; i <= segments; ++i) {
    const double angle = kTwoPi * i / segments;
    // Angles run clockwise from the Y axis, hence sine for X and cosine for Y: angle 0 lies
    // straight above the centre.
    points.push_back({centre.X + radius * std::sin(angle), centre.Y + radius * std::cos(angle)});
  }
  return points;
}

}  // namespace

void CalcDistBearing(double x1, double y1, double x2, double y2, double& Distance,
                     double& Bearing) {
  const double dx = x2 - x1;
  const double dy = y2 - y1;
  Distance = std::sqrt(dx * dx + dy * dy);
  // The tiny addend avoids dividing by zero on a due east or west line: dx 1, dy 0 gives
  // practically pi/2.
  Bearing = std::atan(dx / (dy + 1e-20));
  // The arctangent covers only half a turn, so the sign of dy picks the other half. For dx 1, dy
  // -1 it is -pi/4, and adding pi gives 3pi/4, south-east. With dy not negative a full turn is
  // added, which lifts north-west results above zero; the next line takes it off again where it is
  // too much.
  Bearing += dy < 0 ? std::numbers::pi : kTwoPi;
  if (Bearing >= kTwoPi) Bearing -= kTwoPi;
  // A bearing a hair west of north would otherwise read as almost 360 degrees; it snaps to 0.
  if (std::abs(Bearing - kTwoPi) < 1e-6) Bearing = 0;
  if (!std::isfinite(Distance) || !std::isfinite(Bearing)) {
    Distance = 0;
    Bearing = 0;
  }
}

const DistanceUnit* DistanceUnitOf(int index) {
  // The index is the position in the unit table, so reordering its rows changes what each index
  // means. The cast keeps the comparison signed.
  if (index < 0 || index >= static_cast<int>(std::size(kDistanceUnits))) return nullptr;
  return &kDistanceUnits[index];
}

double MeasuredDistance(TGIS_CSCoordinateSystem* chartCS, const TGIS_Point& from,
                        const TGIS_Point& to) {
  if (EllipsoidOf(MeasuringSystem(chartCS)) != nullptr) {
    const double metres = chartCS->Distance(from, to);
    // A failed, negative or non-finite result falls through to the planar distance below.
    if (chartCS->Error() == GIS_CS_ERROR_NONE && metres >= 0 && std::isfinite(metres))
      return metres;
  }
  double distance = 0, bearing = 0;
  CalcDistBearing(from.X, from.Y, to.X, to.Y, distance, bearing);
  return distance;
}

double MeasuredBearing(TGIS_CSCoordinateSystem* chartCS, const TGIS_Point& from,
                       const TGIS_Point& to, bool& isTrue) {
  isTrue = false;
  // Unlike the distance, this asks for the chart's own system to be geographic: a projected chart
  // gets a grid bearing even though its base has an ellipsoid.
  if (auto* geographic = dynamic_cast<TGIS_CSGeographicCoordinateSystem*>(chartCS)) {
    const TGIS_CSEllipsoid* ellipsoid = EllipsoidOf(geographic);
    const std::optional<TGIS_Point> a = ToRadians(*geographic, chartCS, from);
    const std::optional<TGIS_Point> b = ToRadians(*geographic, chartCS, to);
    if (ellipsoid != nullptr && a && b) {
      // Set only once both points have converted, so the fallback below still reports a grid
      // bearing.
      isTrue = true;
      return GeodesicAzimuth(*ellipsoid, *a, *b);
    }
  }
  double distance = 0, bearing = 0;
  CalcDistBearing(from.X, from.Y, to.X, to.Y, distance, bearing);
  return bearing;
}

std::vector<TGIS_Point> RangeCircle(TGIS_CSCoordinateSystem* chartCS, const TGIS_Point& centre,
                                    double metres, int segments) {
  TGIS_CSGeographicCoordinateSystem* geographic = MeasuringSystem(chartCS);
  const TGIS_CSEllipsoid* ellipsoid = EllipsoidOf(geographic);
  // An ellipsoid is found only through a non-null geographic system, so the dereference depends on
  // this test coming first.
  const std::optional<TGIS_Point> origin =
      ellipsoid != nullptr ? ToRadians(*geographic, chartCS, centre) : std::nullopt;
  if (!origin) return PlaneCircle(centre, metres, segments);
  const TGIS_CSUnits& units = *geographic->Units();
  std::vector<TGIS_Point> points;
  for (int i = 0; i <= segments; ++i) {
    // The remainder turns the last step into direction 0 again, so the closing point is computed
    // from exactly the same angle as the first. With 360 segments, step 90 points due east.
    const TGIS_Point reached =
        GeodesicDestination(*ellipsoid, *origin, kTwoPi * (i % segments) / segments, metres);
    const TGIS_Point onChart = chartCS->FromCS(
        geographic, GisMakePoint(units.FromBase(reached.X), units.FromBase(reached.Y)));
    // A point the chart's projection cannot show (beyond its area) is left out.
    if (chartCS->Error() == GIS_CS_ERROR_NONE && std::isfinite(onChart.X) &&
        std::isfinite(onChart.Y) && std::fabs(onChart.X) < 1e300 && std::fabs(onChart.Y) < 1e300)
      points.push_back(onChart);
  }
  return points;
}

std::string MeasuringLabel(double distance, double bearing, int unitIndex, bool isTrue) {
  const DistanceUnit* unit = DistanceUnitOf(unitIndex);
  if (unit == nullptr) return {};
  // 5000 metres in unit 1 is divided by 1000 and shown as 5 with two decimals; a bearing of pi/2
  // is shown as 90 with one.
  return "Dist : " + FixedText(distance / unit->Divisor, 8, unit->Digits) + unit->Text +
         FixedText(bearing * 180 / std::numbers::pi, 5, 1) + (isTrue ? " T" : " G");
}

TGIS_Point MeasuringLineEnd(const TGIS_Point& start, const TGIS_Point& end, double d, double b,
                            const TGIS_Extent& visible) {
  const double width = visible.XMax - visible.XMin;
  const double height = visible.YMax - visible.YMin;
  // Distance and bearing must be the planar ones, as they are compared with and added to map
  // units. In a view 1000 wide and 600 high, a line of 50 at bearing 0 ends 200 above its start.
  if (d < width / 5 || d < height / 5)
    return GisMakePoint(start.X + width / 5 * std::sin(b), start.Y + width / 5 * std::cos(b));
  return end;
}

std::string MousePositionSystemText(TGIS_CSCoordinateSystem* chartCS) {
  return "EPSG " + (chartCS ? chartCS->FriendlyName() : std::string());
}

std::string MousePositionCoordinatesText(TGIS_CSCoordinateSystem* chartCS,
                                         const TGIS_Point& position, int degFormat) {
  if (!std::isfinite(position.X) || !std::isfinite(position.Y)) return {};
  // Without a system the position counts as geographic, so the range check below applies to it as
  // well.
  if (IsProjectedSystem(chartCS))
    return FixedText(position.X, 12, 2) + "E  " + FixedText(position.Y, 12, 2) + "N";
  if (std::fabs(position.Y) > 90 || std::fabs(position.X) > 180) return {};
  return DispDegs(degFormat, position.Y, "NS") + "  " + DispDegs(degFormat, position.X, "EW");
}

std::vector<std::string> WidestMousePositionCoordinatesTexts() {
  std::vector<std::string> widest;
  for (int notation : {kDegreesMinutesSeconds, kDegreesMinutes, kDecimalDegrees})
    widest.push_back(DispDegs(notation, -89.9999, "NS") + "  " +
                     DispDegs(notation, -179.9999, "EW"));
  // Eight digits before the point and two after make ten, within the 12 significant digits asked
  // for, and the minus sign adds its width.
  widest.push_back(FixedText(-99999999.99, 12, 2) + "E  " + FixedText(-99999999.99, 12, 2) + "N");
  return widest;
}
