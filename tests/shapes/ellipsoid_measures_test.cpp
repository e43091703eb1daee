#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "foundation/variant_convert.h"
#include "shapes/geometry_routines.h"
#include "shapes/shape_arc.h"
#include "shapes/shape_polygon.h"
#include "tests/shapes/fake_layer.h"

namespace {

using shapes_test::FakeLayer;

constexpr double kWgs84A = 6378137.0;
constexpr double kWgs84F = 1 / 298.257223563;

// The area of the ellipsoid between the equator and a latitude, per radian of longitude.
double ZoneArea(double _lat) {
  const double e2 = kWgs84F * (2 - kWgs84F);
  const double e = std::sqrt(e2);
  const double b = kWgs84A * (1 - kWgs84F);
  const double s = std::sin(_lat);
  return b * b / 2 *
         (s / (1 - e2 * s * s) + std::log((1 + e * s) / (1 - e * s)) / (2 * e));
}

// A layer in WGS 84 degrees that hands its stored coordinates to the viewer unchanged.
class Wgs84Layer : public FakeLayer {
 public:
  Wgs84Layer() { SetCSByEPSG(4326); }
  TGIS_Point Project(const TGIS_Point& p) override { return p; }
  TGIS_Point Unproject(const TGIS_Point& p) override { return p; }
};

TEST(EllipsoidMeasures, LengthAlongTheEquatorIsTheSemiMajorAxisTimesTheAngle) {
  Wgs84Layer layer;
  TGIS_ShapeArc arc(nullptr, {}, false, 1, &layer);
  arc.Lock(gisLockProjection);
  arc.AddPart();
  arc.AddPoint({0, 0});
  arc.AddPoint({1, 0});
  arc.AddPoint({2, 0});
  arc.Unlock();
  const double expected = kWgs84A * 2 * std::numbers::pi / 180;
  EXPECT_NEAR(arc.LengthCS(), expected, expected * 1e-9);
  EXPECT_NEAR(arc.PartLengthCS(0), expected, expected * 1e-9);
  EXPECT_EQ(arc.PartLengthCS(1), -1);
}

// A line over the southern ocean, across the antimeridian and on to the other side of the
// world: the sum of GeodSolve's lengths of its three segments (none left out).
TEST(EllipsoidMeasures, SouthernLengthIsTheGeodesics) {
  Wgs84Layer layer;
  TGIS_ShapeArc arc(nullptr, {}, false, 1, &layer);
  arc.Lock(gisLockProjection);
  arc.AddPart();
  for (const TGIS_Point& p : {TGIS_Point{0, -45}, TGIS_Point{179, -45}, TGIS_Point{-170, -60},
                              TGIS_Point{18.4, -33.9}})
    arc.AddPoint(p);
  arc.Unlock();
  const double expected = 10033556.643272 + 1823020.064527 + 9568787.249610;
  EXPECT_NEAR(arc.LengthCS(), expected, 1e-3);
  EXPECT_NEAR(arc.PartLengthCS(0), expected, 1e-3);
}

// Meridians and parallels are straight on the equal-area cylinder, so a cell of one degree has
// its exact ellipsoidal area; a hole of a quarter of the cell running the other way subtracts.
TEST(EllipsoidMeasures, AreaOfADegreeCellWithAHole) {
  Wgs84Layer layer;
  TGIS_ShapePolygon cell(nullptr, {}, false, 1, &layer);
  cell.Lock(gisLockProjection);
  cell.AddPart();
  for (const TGIS_Point& p : {TGIS_Point{10, 40}, TGIS_Point{10, 41}, TGIS_Point{11, 41},
                              TGIS_Point{11, 40}})
    cell.AddPoint(p);
  cell.AddPart();
  for (const TGIS_Point& p : {TGIS_Point{10, 40}, TGIS_Point{10.5, 40}, TGIS_Point{10.5, 40.5},
                              TGIS_Point{10, 40.5}})
    cell.AddPoint(p);
  cell.Unlock();
  const double rad = std::numbers::pi / 180;
  const double whole = (ZoneArea(41 * rad) - ZoneArea(40 * rad)) * rad;
  const double hole = (ZoneArea(40.5 * rad) - ZoneArea(40 * rad)) * rad / 2;
  EXPECT_NEAR(cell.AreaCS(), whole - hole, (whole - hole) * 1e-9);
  const double perimeter = cell.LengthCS();
  EXPECT_NEAR(perimeter, cell.PartLengthCS(0) + cell.PartLengthCS(1), 1e-6);
  EXPECT_GT(cell.PartLengthCS(0), 4 * 84000);
}

TEST(EllipsoidMeasures, NotMeasurableWithoutAKnownSystem) {
  FakeLayer unknown;
  TGIS_ShapePolygon withoutCS(nullptr, {}, false, 1, &unknown);
  TGIS_ShapePolygon withoutLayer;
  TGIS_ShapeArc arc;
  for (const TGIS_Shape* shape : {static_cast<const TGIS_Shape*>(&withoutCS),
                                  static_cast<const TGIS_Shape*>(&withoutLayer)}) {
    EXPECT_EQ(shape->AreaCS(), -1);
    EXPECT_EQ(shape->LengthCS(), -1);
    EXPECT_EQ(shape->PartLengthCS(0), 0);
  }
  EXPECT_EQ(arc.LengthCS(), -1);
  EXPECT_EQ(arc.AreaCS(), -1);
}

// The computed fields measure as the layer's queries do: on the ellipsoid once the system is
// known, in the stored units otherwise.
TEST(EllipsoidMeasures, TheMeasureFieldsOfALayerWithASystemAreTakenOnItsEllipsoid) {
  Wgs84Layer known;
  FakeLayer unknown;
  for (FakeLayer* layer : {static_cast<FakeLayer*>(&known), &unknown}) {
    TGIS_ShapePolygon cell(nullptr, {}, false, 1, layer);
    cell.Lock(gisLockProjection);
    cell.AddPart();
    for (const TGIS_Point& p : {TGIS_Point{10, 40}, TGIS_Point{10, 41}, TGIS_Point{11, 41},
                                TGIS_Point{11, 40}})
      cell.AddPoint(p);
    cell.Unlock();
    const double area = GisVarToDoubleOrZero(cell.GetField("GIS_AREA"));
    const double length = GisVarToDoubleOrZero(cell.GetField("GIS_LENGTH"));
    if (layer == &known) {
      EXPECT_EQ(area, GisRoundMeasure(cell.AreaCS()));
      EXPECT_EQ(length, GisRoundMeasure(cell.LengthCS()));
      EXPECT_GT(area, 9e9);  // about 94 km by 111 km
    } else {
      EXPECT_EQ(area, 1);
      EXPECT_EQ(length, 4);
    }
  }
}

}  // namespace
