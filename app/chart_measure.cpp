#include "app/chart_measure.h"

#include <cmath>
#include <numbers>

#include "app/calculator_rows.h"
#include "app/degree_notation.h"
#include "crs/coordinate_system.h"
#include "crs/geographic_coordinate_system.h"

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;

constexpr DistanceUnit kDistanceUnits[] = {
    {1, 1, " m @ "},
    {1000, 2, " kms @ "},
    {1609.34, 2, " Miles @ "},
    {1852, 2, " Nm @ "},
};

}  // namespace

void CalcDistBearing(double x1, double y1, double x2, double y2, double& Distance,
                     double& Bearing) {
  const double dx = x2 - x1;
  const double dy = y2 - y1;
  Distance = std::sqrt(dx * dx + dy * dy);
  Bearing = std::atan(dx / (dy + 1e-20));
  Bearing += dy < 0 ? std::numbers::pi : kTwoPi;
  if (Bearing >= kTwoPi) Bearing -= kTwoPi;
  if (std::abs(Bearing - kTwoPi) < 1e-6) Bearing = 0;
  if (!std::isfinite(Distance) || !std::isfinite(Bearing)) {
    Distance = 0;
    Bearing = 0;
  }
}

const DistanceUnit* DistanceUnitOf(int index) {
  if (index < 0 || index >= static_cast<int>(std::size(kDistanceUnits))) return nullptr;
  return &kDistanceUnits[index];
}

double MeasuredDistance(TGIS_CSCoordinateSystem* chartCS, const TGIS_Point& from,
                        const TGIS_Point& to) {
  if (dynamic_cast<TGIS_CSGeographicCoordinateSystem*>(chartCS) != nullptr) {
    const double metres = chartCS->Distance(from, to);
    if (chartCS->Error() == GIS_CS_ERROR_NONE && metres >= 0) return metres;
  }
  double distance = 0, bearing = 0;
  CalcDistBearing(from.X, from.Y, to.X, to.Y, distance, bearing);
  return distance;
}

std::string MeasuringLabel(double distance, double bearing, int unitIndex) {
  const DistanceUnit* unit = DistanceUnitOf(unitIndex);
  if (unit == nullptr) return {};
  return "Dist : " + FixedText(distance / unit->Divisor, 8, unit->Digits) + unit->Text +
         FixedText(bearing * 180 / std::numbers::pi, 5, 1) + " G";
}

TGIS_Point MeasuringLineEnd(const TGIS_Point& start, const TGIS_Point& end, double d, double b,
                            const TGIS_Extent& visible) {
  const double width = visible.XMax - visible.XMin;
  const double height = visible.YMax - visible.YMin;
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
  widest.push_back(FixedText(-99999999.99, 12, 2) + "E  " + FixedText(-99999999.99, 12, 2) + "N");
  return widest;
}
