#include "geodesy/projections/transverse_mercator.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/geodesy/projection_test_support.h"

namespace {

std::unique_ptr<TGIS_CSProjAbstract> Utm31N() {
  return MakeProjection(9807, 7030,
                        {{gppCentralMeridian, 3}, {gppScaleFactor, 0.9996},
                         {gppFalseEasting, 500000}});
}

}  // namespace

TEST(TransverseMercator, Utm31NOriginSidesAndRoundTrip) {
  auto tm = Utm31N();
  const TGIS_Point origin = tm->Project({3 * kDeg, 0});
  EXPECT_EQ(origin.X, 500000);
  EXPECT_EQ(origin.Y, 0);
  EXPECT_GT(tm->Project({4 * kDeg, 40 * kDeg}).X, 500000);
  EXPECT_LT(tm->Project({2 * kDeg, 40 * kDeg}).X, 500000);
  for (double lon : {-0.5, 0.0, 1.5, 3.0, 4.5, 6.5})  // the zone and its overlap
    for (double lat : {-80.0, -45.0, 0.0, 30.0, 60.0, 84.0}) {
      const TGIS_Point xy = tm->Project({lon * kDeg, lat * kDeg});
      const TGIS_Point ll = tm->Unproject(xy);
      ASSERT_EQ(tm->Error(), 0);
      EXPECT_NEAR(ll.X / kDeg, lon, 1e-9) << lon << " " << lat;
      EXPECT_NEAR(ll.Y / kDeg, lat, 1e-9) << lon << " " << lat;
    }
}

TEST(TransverseMercator, LatitudeOfOriginMapsToFalseOrigin) {
  auto tm = MakeProjection(9807, 7001,
                           {{gppLatitudeOfOrigin, 49}, {gppCentralMeridian, -2},
                            {gppFalseEasting, 400000}, {gppFalseNorthing, -100000}});
  const TGIS_Point p = tm->Project({-2 * kDeg, 49 * kDeg});
  EXPECT_NEAR(p.X, 400000, 1e-9);
  EXPECT_NEAR(p.Y, -100000, 1e-9);
}

TEST(TransverseMercator, SphereMatchesClosedForm) {
  // On a sphere of radius R: x = R k0 atanh(cos phi sin lam),
  // y = R k0 (atan2(tan phi, cos lam) - phi0).
  const double R = 6371000, k0 = 0.9996;
  for (double lat0 : {0.0, 30.0, -30.0}) {
    auto tm = MakeProjection(9807, 7035, {{gppScaleFactor, k0}, {gppLatitudeOfOrigin, lat0}});
    for (double lon : {-30.0, 5.0, 60.0})
      for (double lat : {-50.0, -10.0, 10.0, 70.0}) {
        const double lam = lon * kDeg, phi = lat * kDeg;
        const TGIS_Point p = tm->Project({lam, phi});
        EXPECT_NEAR(p.X, R * k0 * std::atanh(std::cos(phi) * std::sin(lam)), 1e-6);
        EXPECT_NEAR(p.Y, R * k0 * (std::atan2(std::tan(phi), std::cos(lam)) - lat0 * kDeg), 1e-6);
        const TGIS_Point ll = tm->Unproject(p);
        EXPECT_NEAR(ll.X, lam, 1e-12) << lat0 << " " << lon << " " << lat;
        EXPECT_NEAR(ll.Y, phi, 1e-12) << lat0 << " " << lon << " " << lat;
      }
  }
}

TEST(TransverseMercator, NorthingBeyondThePoleIsRefused) {
  // No point of the globe projects past the pole's northing; the pole itself inverts to it.
  auto tm = Utm31N();
  for (const double y : {12e6, -12e6}) {
    const TGIS_Point beyond = tm->Unproject({500000, y});
    EXPECT_EQ(tm->Error(), GIS_PROJ_ERROR_DOMAIN) << y;
    EXPECT_EQ(beyond.Y, GIS_PROJ_INVALID) << y;
    const TGIS_Point pole = tm->Unproject(tm->Project({3 * kDeg, std::copysign(90, y) * kDeg}));
    EXPECT_EQ(tm->Error(), 0) << y;
    EXPECT_NEAR(pole.Y, std::copysign(std::numbers::pi / 2, y), 1e-12) << y;
  }
}

TEST(TransverseMercator, PointsThousandsOfEarthRadiiAwayAreRefused) {
  auto tm = Utm31N();
  for (const TGIS_Point far : {TGIS_Point{1e308, 0}, TGIS_Point{500000, 1e20},
                               TGIS_Point{-1e20, 5}, TGIS_Point{500000, -7e9}}) {
    const TGIS_Point ll = tm->Unproject(far);
    EXPECT_EQ(tm->Error(), GIS_PROJ_ERROR_DOMAIN) << far.X << " " << far.Y;
    EXPECT_EQ(ll.X, GIS_PROJ_INVALID);
  }
}

TEST(TransverseMercatorSouthOriented, MirrorsTransverseMercator) {
  const std::initializer_list<std::pair<TGIS_CSProjParameter, double>> params = {
      {gppCentralMeridian, 25}, {gppFalseEasting, 1000}, {gppFalseNorthing, 2000}};
  auto south = MakeProjection(9808, 7030, params);
  auto plain = MakeProjection(9807, 7030, {{gppCentralMeridian, 25}});
  const TGIS_Point origin = south->Project({25 * kDeg, 0});
  EXPECT_NEAR(origin.X, 1000, 1e-9);
  EXPECT_NEAR(origin.Y, 2000, 1e-9);
  EXPECT_EQ(south->FalseEasting(), 1000);  // the stored parameters read back unchanged
  const TGIS_Point p = south->Project({27 * kDeg, -30 * kDeg});
  const TGIS_Point q = plain->Project({27 * kDeg, -30 * kDeg});
  EXPECT_NEAR(p.X, 1000 - q.X, 1e-6);
  EXPECT_NEAR(p.Y, 2000 - q.Y, 1e-6);
  EXPECT_LT(p.X, 1000);
  const TGIS_Point ll = south->Unproject(p);
  EXPECT_NEAR(ll.X / kDeg, 27, 1e-9);
  EXPECT_NEAR(ll.Y / kDeg, -30, 1e-9);
  const TGIS_Point bad = south->Unproject({GIS_PROJ_INVALID, 0});
  EXPECT_EQ(south->Error(), 100);
  EXPECT_EQ(bad.X, GIS_PROJ_INVALID);
}

TEST(UniversalTransverseMercator, ZoneOfPoint) {
  struct Case {
    double lon, lat;
    int zone;
  } cases[] = {
      {2, -50, -31}, {3, 0, 31},     {180, 10, 60},  {-180, 10, 1},
      {-177, 0, 1},  {179.9, -1, -60}, {540, 5, 1}, {-5.9, 0.0, 30},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TGIS_CSProjUniversalTransverseMercator::ZoneOf(c.lon * kDeg, c.lat * kDeg), c.zone)
        << c.lon << " " << c.lat;
}

TEST(UniversalTransverseMercator, PicksZoneFromFirstPointAndKeepsIt) {
  auto utm = GisCSProjList()->ByEPSG(810063)->CreateCopy();
  EXPECT_EQ(utm->Zone(), 0);
  const TGIS_Point inv = utm->Unproject({500000, 0});  // no zone yet: refused
  EXPECT_EQ(utm->Error(), 101);
  EXPECT_EQ(inv.X, GIS_PROJ_INVALID);

  const TGIS_Point p = utm->Project({2 * kDeg, -50 * kDeg});
  EXPECT_EQ(utm->Error(), 0);
  EXPECT_EQ(utm->Zone(), -31);
  auto zone31S = MakeProjection(9807, 7030,
                                {{gppCentralMeridian, 3}, {gppScaleFactor, 0.9996},
                                 {gppFalseEasting, 500000}, {gppFalseNorthing, 10000000}});
  const TGIS_Point q = zone31S->Project({2 * kDeg, -50 * kDeg});
  EXPECT_NEAR(p.X, q.X, 1e-6);
  EXPECT_NEAR(p.Y, q.Y, 1e-6);
  // A far point stays in zone 31S, where it lies beyond the 79.99 degrees the series holds:
  // it is refused.
  const TGIS_Point far = utm->Project({100 * kDeg, -50 * kDeg});
  EXPECT_EQ(utm->Zone(), -31);
  EXPECT_EQ(utm->Error(), GIS_PROJ_ERROR_DOMAIN);
  EXPECT_EQ(far.X, GIS_PROJ_INVALID);
}

TEST(UniversalTransverseMercator, ZoneClampedToSixty) {
  const std::pair<int, int> cases[] = {{75, 60}, {-75, -60}, {60, 60}, {-1, -1}};
  for (const auto& [given, stored] : cases) {
    auto utm = GisCSProjList()->ByEPSG(810063)->CreateCopy();
    utm->SetZone(given);
    utm->Project({0, 0});
    EXPECT_EQ(utm->Zone(), stored) << given;
  }
}
