// Parameters of the second half of the world projections: unusable shapes and points refused,
// fixed exponents, control points on the map, and points beyond a map's edge refused.

#include <gtest/gtest.h>

#include <cmath>

#include "tests/geodesy/projection_test_support.h"

namespace {

constexpr int kSphere = 7035;
constexpr double kR = 6371000;

}  // namespace

TEST(WorldProjectionParameters, UnusableParametersGive101) {
  auto coincident = MakeProjection(810064, kSphere,
                                   {{gppLongitudeOfPoint_1, 10},
                                    {gppLatitudeOfPoint_1, 20},
                                    {gppLongitudeOfPoint_2, 10},
                                    {gppLatitudeOfPoint_2, 20}});
  auto flat = MakeProjection(810076, kSphere, {{gppXScale, 0}});
  auto negative = MakeProjection(810076, kSphere, {{gppYScale, -1}});
  auto steep = MakeProjection(810113, kSphere, {{gppScaleFactor, 1.5}});
  for (auto* prj : {coincident.get(), flat.get(), negative.get(), steep.get()}) {
    prj->Project({0.1, 0.2});
    EXPECT_EQ(prj->Error(), GIS_PROJ_ERROR_PARAMETERS) << prj->WKT();
  }
  auto unit = MakeProjection(810113, kSphere, {{gppScaleFactor, 1}});
  unit->Project({0.1, 0.2});
  EXPECT_EQ(unit->Error(), 0);
}

TEST(WorldProjectionParameters, WagnerIKeepsItsExponent) {
  auto plain = MakeProjection(810114, kSphere, {});
  auto scaled = MakeProjection(810114, kSphere, {{gppScaleFactor, 0.5}});
  auto alias = MakeProjection(810128, kSphere, {});
  const TGIS_Point a = plain->Project({0.4, 0.9}), b = scaled->Project({0.4, 0.9});
  EXPECT_EQ(a.X, b.X);
  EXPECT_EQ(a.Y, b.Y);
  EXPECT_EQ(alias->Project({0.4, 0.9}).Y, a.Y);
}

TEST(WorldProjectionParameters, TwoPointEquidistantControlPoints) {
  auto prj = MakeProjection(810064, kSphere,
                            {{gppLongitudeOfPoint_1, -40},
                             {gppLatitudeOfPoint_1, 30},
                             {gppLongitudeOfPoint_2, 50},
                             {gppLatitudeOfPoint_2, 50},
                             {gppFalseEasting, 100}});
  const double z0 = std::acos(std::sin(30 * kDeg) * std::sin(50 * kDeg) +
                              std::cos(30 * kDeg) * std::cos(50 * kDeg) * std::cos(90 * kDeg));
  const TGIS_Point p1 = prj->Project({-40 * kDeg, 30 * kDeg});
  const TGIS_Point p2 = prj->Project({50 * kDeg, 50 * kDeg});
  EXPECT_NEAR(p1.X, 100 - kR * z0 / 2, 1e-6);
  EXPECT_NEAR(p2.X, 100 + kR * z0 / 2, 1e-6);
  EXPECT_NEAR(p1.Y, 0, 1e-6);
  EXPECT_NEAR(p2.Y, 0, 1e-6);
  // The defaults (both points in the north) keep the northern hemisphere, at every longitude
  // although the central meridian is 90 degrees east.
  auto defaults = MakeProjection(810064, kSphere, {});
  const TGIS_Extent& e = defaults->ValidityExtentWGS();
  EXPECT_EQ(e.YMin, 0);
  EXPECT_EQ(e.YMax, GIS_DEG_89_99);
  EXPECT_EQ(e.XMin, -GIS_DEG_179_99);
  EXPECT_EQ(e.XMax, GIS_DEG_179_99);
  // Across the equator from the two points a place is projected where it lies, not on the
  // equator (figures of PROJ's tpeqd), and comes back.
  const struct {
    double lon, lat, x, y;
  } south[] = {{20, -30, -205900.1158, -8499101.9181}, {-150, -60, -9418347.2894, -12756134.9379}};
  for (const auto& c : south) {
    const TGIS_Point p = prj->Project({c.lon * kDeg, c.lat * kDeg});
    EXPECT_EQ(prj->Error(), 0) << c.lat;
    EXPECT_NEAR(p.X, 100 + c.x, 1e-3) << c.lat;
    EXPECT_NEAR(p.Y, c.y, 1e-3) << c.lat;
    const TGIS_Point back = prj->Unproject(p);
    EXPECT_NEAR(back.X, c.lon * kDeg, 1e-9) << c.lat;
    EXPECT_NEAR(back.Y, c.lat * kDeg, 1e-9) << c.lat;
  }
}

TEST(WorldProjectionParameters, ObliqueCylindricalCentralLinePassesThroughTheCentre) {
  // Every azimuth, due north and south included, puts the centre on the central line (y = 0).
  for (double azimuth : {0.0, 30.0, 90.0, 135.0, 180.0}) {
    for (double lat : {0.0, 40.0, -25.0}) {
      auto prj = MakeProjection(810074, kSphere,
                                {{gppLatitudeOfOrigin, lat},
                                 {gppLongitudeOfCenter, 20},
                                 {gppAzimuth, azimuth}});
      const TGIS_Point c = prj->Project({20 * kDeg, lat * kDeg});
      EXPECT_EQ(prj->Error(), 0);
      EXPECT_NEAR(c.Y, 0, 1e-6) << azimuth << " " << lat;
    }
  }
  // The two-point form reads both points: moving the second one moves the map.
  auto a = MakeProjection(810075, kSphere, {});
  auto b = MakeProjection(810075, kSphere, {{gppLatitudeOfPoint_2, 10}});
  EXPECT_GT(std::fabs(a->Project({0.2, 0.3}).Y - b->Project({0.2, 0.3}).Y), 1);
}

TEST(WorldProjectionParameters, PointsBeyondTheMapEdgeAreRefused) {
  // Equal-area cylinders end at one radius from their central line: beyond it no point of the
  // sphere has an image, and the inverse fails instead of handing out not-a-number.
  auto oblique = MakeProjection(810075, kSphere, {});
  auto transverse = MakeProjection(810111, kSphere, {});
  const TGIS_Point beyondOblique = oblique->Unproject({0, 1.5 * kR});
  EXPECT_EQ(oblique->Error(), GIS_PROJ_ERROR_DOMAIN);
  EXPECT_EQ(beyondOblique.X, GIS_PROJ_INVALID);
  const TGIS_Point beyondTransverse = transverse->Unproject({1.5 * kR, 0});
  EXPECT_EQ(transverse->Error(), GIS_PROJ_ERROR_DOMAIN);
  EXPECT_EQ(beyondTransverse.X, GIS_PROJ_INVALID);
}

// Past the box the oblated equal-area map draws, a place is projected where it lies (figures of
// PROJ's oea with the defaults), and one the oblated shape has no room for is refused, not
// drawn on the box's edge.
TEST(WorldProjectionParameters, OblatedEqualAreaBeyondItsBox) {
  auto prj = MakeProjection(810076, kSphere, {});
  const struct {
    double lon, lat, x, y;
  } placed[] = {{-95, -20, -1640582.5810, -7086629.4075}, {-150, 0, -6385439.3506, -2132025.6618}};
  for (const auto& c : placed) {
    const TGIS_Point p = prj->Project({c.lon * kDeg, c.lat * kDeg});
    EXPECT_EQ(prj->Error(), 0) << c.lon;
    EXPECT_NEAR(p.X, c.x, 1e-3) << c.lon;
    EXPECT_NEAR(p.Y, c.y, 1e-3) << c.lon;
  }
  for (const TGIS_Point& far :
       {TGIS_Point{40 * kDeg, -60 * kDeg}, {12.9175 * kDeg, -24.176 * kDeg}}) {
    EXPECT_EQ(prj->Project(far).X, GIS_PROJ_INVALID) << far.X;
    EXPECT_EQ(prj->Error(), GIS_PROJ_ERROR_DOMAIN) << far.X;
  }
}
