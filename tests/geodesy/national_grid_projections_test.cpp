// Edge cases of the American polyconic, New Zealand Map Grid and Laborde classes.

#include <gtest/gtest.h>

#include <cmath>

#include "tests/geodesy/projection_test_support.h"

namespace {

constexpr int kClarke1866 = 7008;
constexpr int kInternational = 7022;
constexpr double kHalfPiTest = 1.5707963267948966;

}  // namespace

TEST(AmericanPolyconic, EquatorAndCentralMeridian) {
  auto poly = MakeProjection(9818, kClarke1866, {{gppLatitudeOfOrigin, 30}});
  const double es = poly->Ellipsoid()->EcntrMajor(), a = poly->Ellipsoid()->SemiMajor();
  const auto en = TGIS_CSProjAbstract::MeridianCoefficients(es);
  const double m30 = a * TGIS_CSProjAbstract::MeridianDistance(30 * kDeg, std::sin(30 * kDeg),
                                                               std::cos(30 * kDeg), en);
  const TGIS_Point equator = poly->Project({0.3, 0});
  EXPECT_NEAR(equator.X, 0.3 * a, 1e-6);
  EXPECT_NEAR(equator.Y, -m30, 1e-6);
  const TGIS_Point back = poly->Unproject(equator);
  EXPECT_NEAR(back.X, 0.3, 1e-12);
  EXPECT_NEAR(back.Y, 0, 1e-12);
}

// Beyond the 59.99 degrees it draws either side of the central meridian, and up to the pole, a
// place is projected where it lies (figures of PROJ's poly), not on the edge, and comes back,
// also far out where Newton's steps for the latitude leap between the tangent's periods and
// find none (PROJ's inverse fails there or settles past a pole: 150 E 40 S, 120 W 75 N).
TEST(AmericanPolyconic, PlacesBeyondTheDrawnExtentWhereTheyLie) {
  const struct {
    int ellipsoid;
    double lon0, lon, lat, x, y;
  } cases[] = {
      {kClarke1866, 0, 70, 28.64788975654116, 6459172.5952, 1797802.2892},
      {kClarke1866, 0, 150, -40, 7564194.7206, -16212039.5881},
      {kClarke1866, 0, -120, 75, -1542108.4246, 7470484.2622},
      {kClarke1866, 0, 179, 89.995, 9.7471, 6682513.1557},
      {7035, -96, 150, -40, -7271576.1905, -13191656.4470},
      {7035, -96, -30, -40, 5122096.6099, -9771608.5579},
      {7030, -54, 154.8477809049803, -19.011879706535773, -14026144.576543, -11850687.244678},
  };
  for (const auto& c : cases) {
    auto poly = MakeProjection(9818, c.ellipsoid,
                               {{gppLatitudeOfOrigin, 30}, {gppCentralMeridian, c.lon0}});
    const TGIS_Point p = poly->Project({c.lon * kDeg, c.lat * kDeg});
    EXPECT_EQ(poly->Error(), 0) << c.lon << " " << c.lat;
    EXPECT_NEAR(p.X, c.x, 1e-3) << c.lon << " " << c.lat;
    EXPECT_NEAR(p.Y, c.y, 1e-3) << c.lon << " " << c.lat;
    const TGIS_Point back = poly->Unproject(p);
    EXPECT_NEAR(back.Y, c.lat * kDeg, 1e-9) << c.lon << " " << c.lat;
  }
  // The poles come back from their points on the central meridian.
  auto pole = MakeProjection(9818, 7035, {});
  const TGIS_Point south = pole->Unproject({0, -10007543.398010});
  EXPECT_EQ(pole->Error(), 0);
  EXPECT_NEAR(south.Y, -kHalfPiTest, 1e-12);
  // Far out Newton's steps for the latitude settle past a pole (103 S, 99.5 N) for these images
  // of places 108 and 142 degrees from the central meridian: the places themselves come back
  // (PROJ's poly takes them to the points within a micrometre).
  auto ellipsoid = MakeProjection(
      9818, kClarke1866,
      {{gppCentralMeridian, -54}, {gppFalseEasting, 5000000}, {gppFalseNorthing, 10000000}});
  auto sphere = MakeProjection(9818, 7035, {{gppLatitudeOfOrigin, 30}, {gppCentralMeridian, -96}});
  const TGIS_Point far_south = ellipsoid->Unproject({6427618.2584, -424634.3751});
  EXPECT_EQ(ellipsoid->Error(), 0);
  EXPECT_NEAR(far_south.X / kDeg, 54.336410294888, 1e-9);
  EXPECT_NEAR(far_south.Y / kDeg, -76.961468399756, 1e-9);
  const TGIS_Point far_north = sphere->Unproject({679347.8163, 7489849.4450});
  EXPECT_EQ(sphere->Error(), 0);
  EXPECT_NEAR(far_north.X / kDeg, 45.875960066042, 1e-9);
  EXPECT_NEAR(far_north.Y / kDeg, 80.587609641887, 1e-9);
}

// Next to the equator far from the central meridian the parallel's arc is nearly flat: its rise
// m (1 - cos E) is a tiny angle's over a huge radius, which 1 - cos E computed as it reads keeps
// only as rounding (6.5 mm at 1e-6 degree, 19.6 degrees out; PROJ's poly is off so). Expected
// points are the exact formulas in 40 digits (SIRGAS 2000 / Brazil Polyconic, EPSG 5880, and
// the sphere of radius 6,371,000 m).
TEST(AmericanPolyconic, NextToTheEquatorFarFromTheCentralMeridian) {
  auto brazil = MakeProjection(
      9818, 7019,
      {{gppCentralMeridian, -54}, {gppFalseEasting, 5000000}, {gppFalseNorthing, 10000000}});
  auto sphere = MakeProjection(9818, 7035, {});
  const struct {
    TGIS_CSProjAbstract* projection;
    double lon, lat, x, y;
  } cases[] = {
      {brazil.get(), -73.571399469546, -1.164084e-6, 2821321.776938395, 9999999.8637222158},
      {brazil.get(), -73.571399469546, -1e-6, 2821321.776938395, 9999999.882931314},
      {brazil.get(), -73.571399469546, -1e-4, 2821321.77694182, 9999988.2931314023},
      {sphere.get(), -19.571399469546, -1.164084e-6, -2176240.3283475228, -0.13699181442042637},
      {sphere.get(), -19.571399469546, 2e-7, -2176240.3283475232, 0.023536413939273518},
  };
  for (const auto& c : cases) {
    const TGIS_Point p = c.projection->Project({c.lon * kDeg, c.lat * kDeg});
    ASSERT_EQ(c.projection->Error(), 0) << c.lon << " " << c.lat;
    EXPECT_NEAR(p.X, c.x, 1e-6) << c.lon << " " << c.lat;
    EXPECT_NEAR(p.Y, c.y, 1e-6) << c.lon << " " << c.lat;
    const TGIS_Point back = c.projection->Unproject(p);
    EXPECT_NEAR(back.X, c.lon * kDeg, 1e-12) << c.lon << " " << c.lat;
    EXPECT_NEAR(back.Y, c.lat * kDeg, 1e-13) << c.lon << " " << c.lat;
  }
}

TEST(NewZealandMapGrid, DefaultsPutTheOriginAtTheFalseOrigin) {
  auto nzmg = MakeProjection(9811, kInternational, {});
  const TGIS_Point origin = nzmg->Project({173 * kDeg, -41 * kDeg});
  EXPECT_NEAR(origin.X, 2510000, 1e-6);
  EXPECT_NEAR(origin.Y, 6023150, 1e-6);
  const TGIS_Point back = nzmg->Unproject(origin);
  EXPECT_NEAR(back.X, 173 * kDeg, 1e-12);
  EXPECT_NEAR(back.Y, -41 * kDeg, 1e-12);
  // 176.5 W is 183.5 E, beyond the extent's 182.99: projected where it lies.
  const TGIS_Point west = nzmg->Project({-176.5 * kDeg, -41 * kDeg});
  const TGIS_Point east = nzmg->Project({183.5 * kDeg, -41 * kDeg});
  EXPECT_EQ(nzmg->Error(), 0);
  EXPECT_NEAR(west.X, east.X, 1e-6);
  EXPECT_NEAR(west.Y, east.Y, 1e-6);
  EXPECT_NEAR(west.X, 3392831.066477, 1e-5);  // PROJ's nzmg
  EXPECT_NEAR(west.Y, 5971291.912591, 1e-5);
  // Far out the polynomial folds: a place whose point names another place is refused (PROJ's
  // point for 100 E comes back as 117.36 W, 44.81 S), so two places never share a point.
  const TGIS_Point far = nzmg->Project({100 * kDeg, -41 * kDeg});
  EXPECT_EQ(nzmg->Error(), GIS_PROJ_ERROR_DOMAIN);
  EXPECT_EQ(far.X, GIS_PROJ_INVALID);
  const TGIS_Point kept = nzmg->Project({150 * kDeg, -41 * kDeg});
  EXPECT_EQ(nzmg->Error(), 0);
  EXPECT_NEAR(kept.X, 622409.936, 1e-3);
  EXPECT_NEAR(kept.Y, 5727474.112, 1e-3);
}

TEST(LabordeMadagascar, OriginAndSettableScaleFactor) {
  auto unit = MakeProjection(810121, kInternational,
                             {{gppFalseEasting, 400000}, {gppFalseNorthing, 800000}});
  const TGIS_Point origin = unit->Project({46.43722917 * kDeg, -18.9 * kDeg});
  EXPECT_NEAR(origin.X, 400000, 1e-6);
  EXPECT_NEAR(origin.Y, 800000, 1e-6);
  auto scaled = MakeProjection(
      810121, kInternational,
      {{gppFalseEasting, 400000}, {gppFalseNorthing, 800000}, {gppScaleFactor, 0.9995}});
  const TGIS_Point p{48 * kDeg, -20 * kDeg};
  const TGIS_Point u = unit->Project(p), s = scaled->Project(p);
  EXPECT_NEAR(s.X - 400000, 0.9995 * (u.X - 400000), 1e-6);
  EXPECT_NEAR(s.Y - 800000, 0.9995 * (u.Y - 800000), 1e-6);
  const TGIS_Point back = scaled->Unproject(s);
  EXPECT_NEAR(back.X, p.X, 1e-10);
  EXPECT_NEAR(back.Y, p.Y, 1e-10);
}

// Far from the origin the series give two places one point (PROJ's labrd puts each pair below on
// the same point, to the micrometre): the place reached from the origin along the straight line
// to the point is projected there and comes back, its twin is refused. The poles, each one
// point whatever the longitude, lie where PROJ puts them and come back.
TEST(LabordeMadagascar, FarOutOnePlaceAPointAndThePoles) {
  auto laborde = MakeProjection(810121, kInternational,
                                {{gppScaleFactor, 0.9995}, {gppFalseEasting, 400000},
                                 {gppFalseNorthing, 800000}});
  struct Twins {
    TGIS_Point kept, refused, point;
  };
  const Twins cases[] = {
      {{-67.555781369314, 53.150049162386}, {-154.785565946503, 69.691315751304},
       {1200982.590556, 22049920.915817}},
      {{-93.457763330317, -40.433789274685}, {-163.56, -50}, {-22067237.315873, -17599580.377973}},
      {{129.326717567483, 5.703739286842}, {150, 30}, {10619707.465501, 6375358.778242}},
  };
  for (const Twins& c : cases) {
    const TGIS_Point kept = laborde->Project({c.kept.X * kDeg, c.kept.Y * kDeg});
    EXPECT_EQ(laborde->Error(), 0) << c.kept.X;
    EXPECT_NEAR(kept.X, c.point.X, 1e-3) << c.kept.X;
    EXPECT_NEAR(kept.Y, c.point.Y, 1e-3) << c.kept.X;
    const TGIS_Point back = laborde->Unproject(c.point);
    EXPECT_NEAR(back.X, c.kept.X * kDeg, 1e-10) << c.kept.X;
    EXPECT_NEAR(back.Y, c.kept.Y * kDeg, 1e-10) << c.kept.X;
    const TGIS_Point refused = laborde->Project({c.refused.X * kDeg, c.refused.Y * kDeg});
    EXPECT_EQ(laborde->Error(), GIS_PROJ_ERROR_DOMAIN) << c.refused.X;
    EXPECT_EQ(refused.X, GIS_PROJ_INVALID) << c.refused.X;
  }
  const struct {
    double latitude;
    TGIS_Point point;
  } poles[] = {{90, {2626541.356851, 13641272.115717}}, {-90, {-221956.271114, -7308918.565331}}};
  for (const auto& pole : poles) {
    for (const double longitude : {46.43722917, -120.0, 180.0}) {
      const TGIS_Point at = laborde->Project({longitude * kDeg, pole.latitude * kDeg});
      EXPECT_EQ(laborde->Error(), 0) << pole.latitude << " " << longitude;
      EXPECT_NEAR(at.X, pole.point.X, 1e-3) << pole.latitude << " " << longitude;
      EXPECT_NEAR(at.Y, pole.point.Y, 1e-3) << pole.latitude << " " << longitude;
    }
    const TGIS_Point back = laborde->Unproject(pole.point);
    EXPECT_NEAR(back.Y, pole.latitude * kDeg, 1e-9) << pole.latitude;
  }
}

// Places beyond the grids' regions: where the formulas still name them, as PROJ puts them
// (tcea, Laborde at Mauritius); where they fold or their corrections no longer give the place
// back, refused (the modified Krovak far from its region), never moved to the region's edge.
TEST(NationalGrids, BeyondTheirRegionsWhereTheyLieOrRefused) {
  auto tcea = MakeProjection(810111, 7035, {});
  const TGIS_Point ketchikan = tcea->Project({-131.6 * kDeg, 55.3 * kDeg});
  EXPECT_EQ(tcea->Error(), 0);
  EXPECT_NEAR(ketchikan.X, -2712173.821645, 1e-5);
  EXPECT_NEAR(ketchikan.Y, 12752878.466809, 1e-5);
  const TGIS_Point back = tcea->Unproject(ketchikan);
  EXPECT_NEAR(back.X, -131.6 * kDeg, 1e-12);
  EXPECT_NEAR(back.Y, 55.3 * kDeg, 1e-12);
  // Laborde at Mauritius: PROJ's point (its series), which the inverse gives back.
  auto laborde = MakeProjection(810121, kInternational,
                                {{gppScaleFactor, 0.9995}, {gppFalseEasting, 400000},
                                 {gppFalseNorthing, 800000}});
  const TGIS_Point mauritius = laborde->Project({57.5 * kDeg, -20.2 * kDeg});
  EXPECT_EQ(laborde->Error(), 0);
  EXPECT_NEAR(mauritius.X, 1561521.551, 1e-3);
  EXPECT_NEAR(mauritius.Y, 619268.195, 1e-3);
  const TGIS_Point island = laborde->Unproject(mauritius);
  EXPECT_NEAR(island.X, 57.5 * kDeg, 1e-11);
  EXPECT_NEAR(island.Y, -20.2 * kDeg, 1e-11);
  // Half a turn away the series fold: refused.
  laborde->Project({-100 * kDeg, 0});
  EXPECT_EQ(laborde->Error(), GIS_PROJ_ERROR_DOMAIN);
  for (int code : {1042, 1043}) {
    auto krovak = MakeProjection(code, 7004, {});
    const TGIS_Point prague = krovak->Project({14.42 * kDeg, 50.09 * kDeg});
    EXPECT_EQ(krovak->Error(), 0) << code;
    const TGIS_Point home = krovak->Unproject(prague);
    EXPECT_NEAR(home.X, 14.42 * kDeg, 1e-11) << code;
    EXPECT_NEAR(home.Y, 50.09 * kDeg, 1e-11) << code;
    for (const TGIS_Point far : {TGIS_Point{20 * kDeg, -60 * kDeg}, TGIS_Point{-180 * kDeg, -90 * kDeg}}) {
      krovak->Project(far);
      EXPECT_EQ(krovak->Error(), GIS_PROJ_ERROR_DOMAIN) << code;
    }
  }
}
