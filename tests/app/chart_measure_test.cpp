// The measuring tool's arithmetic and the mouse-position readout.

#include "app/chart_measure.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "app/degree_notation.h"
#include "crs/coordinate_system.h"
#include "crs/cs_factory.h"

namespace {

double BearingDegrees(double dx, double dy) {
  double distance = 0, bearing = 0;
  CalcDistBearing(100, 200, 100 + dx, 200 + dy, distance, bearing);
  return bearing * 180 / std::numbers::pi;
}

}  // namespace

TEST(ChartMeasure, BearingsOfTheCompassPoints) {
  const struct {
    double dx, dy, degrees;
  } cases[] = {{0, 10, 0},   {10, 0, 90},    {0, -10, 180},   {-10, 0, 270},
               {10, 10, 45}, {10, -10, 135}, {-10, -10, 225}, {-10, 10, 315}};
  for (const auto& c : cases)
    EXPECT_NEAR(BearingDegrees(c.dx, c.dy), c.degrees, 1e-9) << c.dx << " " << c.dy;
  // Due north, due east and due south as the label prints them.
  EXPECT_EQ(FixedText(BearingDegrees(0, 500), 5, 1), "0.0");
  EXPECT_EQ(FixedText(BearingDegrees(500, 0), 5, 1), "90.0");
  EXPECT_EQ(FixedText(BearingDegrees(0, -500), 5, 1), "180.0");
}

TEST(ChartMeasure, DistanceIsPlanarAndZeroForOnePoint) {
  double distance = -1, bearing = -1;
  CalcDistBearing(0, 0, 300, 400, distance, bearing);
  EXPECT_DOUBLE_EQ(distance, 500);
  CalcDistBearing(7, 7, 7, 7, distance, bearing);
  EXPECT_EQ(distance, 0);
  EXPECT_EQ(bearing, 0);
  CalcDistBearing(0, 0, NAN, 1, distance, bearing);
  EXPECT_EQ(distance, 0);
  EXPECT_EQ(bearing, 0);
}

TEST(ChartMeasure, LabelInEachUnit) {
  const double east = std::numbers::pi / 2;
  const struct {
    int unit;
    double metres;
    const char* text;
  } cases[] = {
      {0, 500, "Dist : 500.0 m @ 90.0 G"},
      {1, 12345, "Dist : 12.35 kms @ 90.0 G"},
      {2, 1609.34 * 3, "Dist : 3.00 Miles @ 90.0 G"},
      // The nautical mile is 1,852 m.
      {3, 1852 * 2.5, "Dist : 2.50 Nm @ 90.0 G"},
  };
  for (const auto& c : cases) EXPECT_EQ(MeasuringLabel(c.metres, east, c.unit), c.text);
  // No unit chosen yet (and any index out of the group) gives no label.
  EXPECT_EQ(MeasuringLabel(500, east, -1), "");
  EXPECT_EQ(MeasuringLabel(500, east, 4), "");
}

TEST(ChartMeasure, GeographicChartMeasuresOnTheEllipsoid) {
  // ED50 (International 1924 ellipsoid); the reference is PROJ's geodesic over the same
  // ellipsoid, 130,364.574 m. The engine's arc is first order in e^2.
  TGIS_CSCoordinateSystem* ed50 = TGIS_CSFactory::ByEPSG(4230);
  const double metres = MeasuredDistance(ed50, {1, 52}, {2, 53});
  EXPECT_NEAR(metres, 130364.574, 130364.574 * 1e-3);
  EXPECT_EQ(MeasuringLabel(metres, 0, 3).substr(0, 12), "Dist : 70.39");

  // A projected chart measures in its own metres.
  TGIS_CSCoordinateSystem* utm = TGIS_CSFactory::ByEPSG(23031);
  EXPECT_DOUBLE_EQ(MeasuredDistance(utm, {425000, 6524000}, {425300, 6524400}), 500);
  EXPECT_DOUBLE_EQ(MeasuredDistance(nullptr, {0, 0}, {3, 4}), 5);
}

TEST(ChartMeasure, ShortLinesAreDrawnAFifthOfTheViewLong) {
  const TGIS_Extent visible{0, 0, 10000, 6000};
  // 500 m north-east of the start on a 10 km wide view: 2 km along the same bearing.
  const double b = std::numbers::pi / 4;
  const TGIS_Point end = MeasuringLineEnd({5000, 3000}, {5353.55, 3353.55}, 500, b, visible);
  EXPECT_NEAR(std::hypot(end.X - 5000, end.Y - 3000), 2000, 1e-9);
  EXPECT_NEAR(end.X - 5000, end.Y - 3000, 1e-9);
  // A line longer than a fifth of both sides ends at the mouse.
  const TGIS_Point far = MeasuringLineEnd({0, 0}, {3000, 0}, 3000, std::numbers::pi / 2, visible);
  EXPECT_EQ(far.X, 3000);
  EXPECT_EQ(far.Y, 0);
}

TEST(ChartMeasure, MousePositionInTheChartSystem) {
  TGIS_CSCoordinateSystem* utm = TGIS_CSFactory::ByEPSG(23031);
  EXPECT_EQ(MousePositionSystemText(utm), "EPSG " + utm->FriendlyName());
  EXPECT_EQ(MousePositionCoordinatesText(utm, {425000.126, 6524000.5}, kDecimalDegrees),
            "425000.13E  6524000.50N");

  TGIS_CSCoordinateSystem* ed50 = TGIS_CSFactory::ByEPSG(4230);
  EXPECT_EQ(MousePositionCoordinatesText(ed50, {1.5, 52.25}, kDecimalDegrees),
            DispDegs(kDecimalDegrees, 52.25, "NS") + "  " + DispDegs(kDecimalDegrees, 1.5, "EW"));
  // Outside the system's latitudes and longitudes, or no number at all: no coordinates.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (const TGIS_Point& outside :
       {TGIS_Point{1.5, 304}, TGIS_Point{-181, 10}, TGIS_Point{nan, 10}})
    EXPECT_EQ(MousePositionCoordinatesText(ed50, outside, kDegreesMinutesSeconds), "");
  EXPECT_EQ(MousePositionCoordinatesText(utm, {nan, 0}, kDegreesMinutesSeconds), "");
}
