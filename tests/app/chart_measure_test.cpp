// The measuring tool's arithmetic and the mouse-position readout.

#include "app/chart_measure.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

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
  // ED50 (International 1924 ellipsoid); the reference is GeodSolve over the same ellipsoid.
  TGIS_CSCoordinateSystem* ed50 = TGIS_CSFactory::ByEPSG(4230);
  const double metres = MeasuredDistance(ed50, {1, 52}, {2, 53});
  EXPECT_NEAR(metres, 130364.574219, 1e-3);
  EXPECT_EQ(MeasuringLabel(metres, 0, 3).substr(0, 12), "Dist : 70.39");

  // A system without an ellipsoid measures in its own map units.
  EXPECT_DOUBLE_EQ(MeasuredDistance(nullptr, {0, 0}, {3, 4}), 5);
}

// Every chart measures the ground: the references are PROJ's geodesic (geod) over the systems'
// ellipsoids. The engine's arc is first order in e^2, well within a metre at these lengths.
TEST(ChartMeasure, ProjectedChartsMeasureTheGroundAndKeepTheGridBearing) {
  TGIS_CSCoordinateSystem* wgs84 = TGIS_CSFactory::ByEPSG(4326);
  const struct {
    int epsg;
    double metres;  // GeodSolve on WGS 84 from 49.5N 5.8E to 50.15N 6.5E: 88,111.773372 m
  } charts[] = {{3395, 88111.773372}, {32631, 88111.773372}, {3857, 88111.773372}};
  const TGIS_Point from84{5.8, 49.5}, to84{6.5, 50.15};
  for (const auto& chart : charts) {
    TGIS_CSCoordinateSystem* cs = TGIS_CSFactory::ByEPSG(chart.epsg);
    const TGIS_Point from = cs->FromCS(wgs84, from84);
    const TGIS_Point to = cs->FromCS(wgs84, to84);
    EXPECT_NEAR(MeasuredDistance(cs, from, to), chart.metres, 1e-3) << chart.epsg;
    // The label's bearing stays the grid's.
    bool isTrue = true;
    double planar = 0, grid = 0;
    CalcDistBearing(from.X, from.Y, to.X, to.Y, planar, grid);
    EXPECT_EQ(MeasuredBearing(cs, from, to, isTrue), grid) << chart.epsg;
    EXPECT_FALSE(isTrue);
  }
  // On the Mercator chart the plane distance is half as long again as the ground.
  TGIS_CSCoordinateSystem* mercator = TGIS_CSFactory::ByEPSG(3395);
  double planar = 0, grid = 0;
  const TGIS_Point a = mercator->FromCS(wgs84, from84), b = mercator->FromCS(wgs84, to84);
  CalcDistBearing(a.X, a.Y, b.X, b.Y, planar, grid);
  EXPECT_GT(planar, 1.5 * 88111.773);
}

TEST(ChartMeasure, GeographicChartsShowTheGeodesicsInitialAzimuth) {
  // geod +ellps=WGS84 -I: azimuth and length of each.
  const struct {
    TGIS_Point from, to;
    double degrees, metres;
  } cases[] = {
      {{5.8189, 50.1093}, {6.4293, 49.5478}, 144.650689, 76348.906},
      {{1, 52}, {2, 53}, 30.999223, 130359.286},
      {{-70, -33}, {-72, -34}, 360 - 121.378107, 216418.760},
      {{179.5, 10}, {-179.5, 10.2}, 78.501902, 111815.699},
  };
  TGIS_CSCoordinateSystem* wgs84 = TGIS_CSFactory::ByEPSG(4326);
  for (const auto& c : cases) {
    bool isTrue = false;
    const double bearing = MeasuredBearing(wgs84, c.from, c.to, isTrue);
    EXPECT_TRUE(isTrue);
    EXPECT_NEAR(bearing * 180 / std::numbers::pi, c.degrees, 1e-5) << c.from.X;
    EXPECT_NEAR(MeasuredDistance(wgs84, c.from, c.to), c.metres, 1e-3) << c.from.X;
  }
  bool isTrue = false;
  const TGIS_Point from{5.8189, 50.1093}, to{6.4293, 49.5478};
  const double bearing = MeasuredBearing(wgs84, from, to, isTrue);
  EXPECT_EQ(MeasuringLabel(MeasuredDistance(wgs84, from, to), bearing, 1, isTrue),
            "Dist : 76.35 kms @ 144.7 T");
}

TEST(ChartMeasure, SouthernLinesMeasureAsTheirNorthernMirrorImages) {
  // GeodSolve -i on WGS 84 from 45 S 0 E to 45 S 179 E: 10,033,556.643 m at 179.293589 degrees.
  TGIS_CSCoordinateSystem* wgs84 = TGIS_CSFactory::ByEPSG(4326);
  const TGIS_Point from{0, -45}, to{179, -45};
  bool isTrue = false;
  const double bearing = MeasuredBearing(wgs84, from, to, isTrue);
  const double metres = MeasuredDistance(wgs84, from, to);
  EXPECT_NEAR(metres, 10033556.643272, 1e-3);
  EXPECT_EQ(metres, MeasuredDistance(wgs84, {0, 45}, {179, 45}));
  EXPECT_EQ(MeasuringLabel(metres, bearing, 3, isTrue), "Dist : 5417.69 Nm @ 179.3 T");
}

TEST(ChartMeasure, TheRangeCircleLiesAtTheGroundDistance) {
  TGIS_CSCoordinateSystem* wgs84 = TGIS_CSFactory::ByEPSG(4326);
  for (const int epsg : {3395, 4326, 32631}) {
    TGIS_CSCoordinateSystem* cs = TGIS_CSFactory::ByEPSG(epsg);
    const TGIS_Point centre = cs->FromCS(wgs84, {6.1, 49.6});
    const std::vector<TGIS_Point> circle = RangeCircle(cs, centre, 80950, 36);
    ASSERT_EQ(circle.size(), 37u) << epsg;
    for (const TGIS_Point& point : circle)
      EXPECT_NEAR(cs->Distance(centre, point), 80950, 1e-3) << epsg;
    EXPECT_NEAR(circle.front().X, circle.back().X, 1e-6);
    EXPECT_NEAR(circle.front().Y, circle.back().Y, 1e-6);
  }
  // A wide circle in the south: its points where GeodSolve puts them (north, east, south and
  // west of 45 S 170 E at 3,000 km), each at the radius.
  const TGIS_Point south{170, -45};
  const std::vector<TGIS_Point> wide = RangeCircle(wgs84, south, 3000000, 36);
  ASSERT_EQ(wide.size(), 37u);
  for (const TGIS_Point& point : wide) EXPECT_NEAR(wgs84->Distance(south, point), 3000000, 1e-3);
  const TGIS_Point compass[] = {{170, -17.94545037348032},
                                {-154.33623887035390, -39.06969328336953},
                                {170, -71.93561033387178},
                                {134.33623887035390, -39.06969328336953}};
  for (int i = 0; i < 4; ++i) {
    // 1e-9 degrees is a tenth of a millimetre.
    EXPECT_NEAR(wide[9 * i].X, compass[i].X, 1e-9) << i;
    EXPECT_NEAR(wide[9 * i].Y, compass[i].Y, 1e-9) << i;
  }

  // Without an ellipsoid: a plane circle in map units.
  const std::vector<TGIS_Point> plane = RangeCircle(nullptr, {10, 20}, 5, 4);
  ASSERT_EQ(plane.size(), 5u);
  EXPECT_NEAR(plane[1].X, 15, 1e-12);
  EXPECT_NEAR(plane[1].Y, 20, 1e-12);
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
