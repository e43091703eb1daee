// The geodesic's length, initial azimuth and destination; the references are PROJ's geod and
// GeographicLib's GeodSolve.

#include "geodesy/geodesic.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "geodesy/ellipsoid.h"

namespace {

constexpr double kDeg = std::numbers::pi / 180;

const TGIS_CSEllipsoid& Wgs84() { return *GisCSEllipsoidList()->ByEPSG(7030); }

// Takes longitude first, matching X and Y of TGIS_Point, while the case tables list latitude
// first. Calls therefore pass lon before lat; swapping them would still compile.
TGIS_Point Radians(double lon, double lat) { return GisMakePoint(lon * kDeg, lat * kDeg); }

}  // namespace

TEST(Geodesic, InitialAzimuthAgreesWithGeod) {
  const struct {
    double lat1, lon1, lat2, lon2, degrees;
  } cases[] = {
      {50.1093, 5.8189, 49.5478, 6.4293, 144.650688590},
      {0, 0, 0, 10, 90},                   // along the equator
      {10, 5, 40, 5, 0},                   // along a meridian, north
      {40, 5, 10, 5, 180},                 // and south
      {-10, 170, 20, -170, 33.423754462},  // across the antimeridian
      {49.6, 6.1, 49.6, 6.1, 0},           // one point
  };
  for (const auto& c : cases) {
    const double azimuth =
        GeodesicAzimuth(Wgs84(), Radians(c.lon1, c.lat1), Radians(c.lon2, c.lat2));
    // Azimuths are compared in degrees clockwise from north. Coincident points have no direction,
    // and the last row fixes their result at 0.
    EXPECT_NEAR(azimuth / kDeg, c.degrees, 1e-6) << c.lat1 << " " << c.lon1;
  }
}

TEST(Geodesic, NearlyAntipodalPointsAgreeWithGeodSolve) {
  // GeodSolve -i on WGS 84: azimuth and length.
  const struct {
    // GeodSolve gives westward azimuths as negative, whereas GeodesicAzimuth counts from 0 to 360.
    // The third row's -169.0999 is therefore written as 360 - 169.0999, about 190.9001.
    double lat1, lon1, lat2, lon2, degrees, metres;
  } cases[] = {
      {0, 0, 0.5, 179.7, 15.55688279349054, 19944127.420750458},
      {0, 0, 0.5, 179.5, 25.67187286829188, 19936288.578965314},
      {40, 10, -40.05, -169.9, 360 - 169.09992937991177, 19997571.390612938},
      {-45, 0, -45, 179, 179.29358852522876, 10033556.643272413},
  };
  for (const auto& c : cases) {
    const TGIS_Point a = Radians(c.lon1, c.lat1), b = Radians(c.lon2, c.lat2);
    EXPECT_NEAR(GeodesicAzimuth(Wgs84(), a, b) / kDeg, c.degrees, 1e-9) << c.lat1 << " " << c.lon2;
    EXPECT_NEAR(GeodesicDistance(Wgs84(), a, b), c.metres, 1e-6) << c.lat1 << " " << c.lon2;
  }
}

TEST(Geodesic, FlatterEllipsoidsAgreeWithGeodSolve) {
  // An ellipsoid of flattening 1/50, well beyond the earth's; GeodSolve -e 6378137 1/50.
  const TGIS_CSEllipsoid flat(1, "Flat", 6378137, 50);
  // The last constructor argument is the inverse flattening: 50 makes the semi-minor axis 6378137
  // * 49 / 50 = 6250574.26 m.
  const TGIS_Point from = Radians(20, -30);
  const TGIS_Point to = GeodesicDestination(flat, from, 35 * kDeg, 9000000);
  EXPECT_NEAR(to.Y / kDeg, 40.39454104586329, 1e-10);
  EXPECT_NEAR(to.X / kDeg, 66.91767622291566, 1e-10);
  const TGIS_Point there = Radians(-150, 10);
  EXPECT_NEAR(GeodesicDistance(flat, from, there), 17474562.669242587, 1e-6);
  // From longitude 20 to -150 the shorter way round is 170 degrees west, so the azimuth lies in
  // the western half, at about 204.6049.
  EXPECT_NEAR(GeodesicAzimuth(flat, from, there) / kDeg, 360 - 155.39511402754295, 1e-9);
}

TEST(Geodesic, DestinationAgreesWithGeodAndReturnsAlongTheAzimuth) {
  const struct {
    double lat, lon, azimuth, metres, lat2, lon2;
  } cases[] = {
      {49.6, 6.1, 30, 80950, 50.228907052, 6.667230208},
      {-33, -70, 200, 1500000, -45.536524815, -76.521904971},
      {0, 0, 90, 1000000, 0, 8.983152841},
      {89, 10, 180, 300000, 86.314039456, 10},
      {49.6, 6.1, 123, 0, 49.6, 6.1},
  };
  for (const auto& c : cases) {
    const TGIS_Point from = Radians(c.lon, c.lat);
    // Along the equator the result can be checked by hand: 1000000 / 6378137 is 0.156786 radians,
    // or 8.983153 degrees, as in the third row.
    const TGIS_Point to = GeodesicDestination(Wgs84(), from, c.azimuth * kDeg, c.metres);
    // 1e-9 degrees is about 0.1 mm.
    EXPECT_NEAR(to.Y / kDeg, c.lat2, 1e-8) << c.lat << " " << c.azimuth;
    EXPECT_NEAR(to.X / kDeg, c.lon2, 1e-8) << c.lat << " " << c.azimuth;
    // With zero length the destination is the start, and the azimuth between equal points is 0,
    // not the 123 passed in. That row can check only the position.
    if (c.metres > 0) {
      EXPECT_NEAR(GeodesicAzimuth(Wgs84(), from, to) / kDeg, c.azimuth, 1e-7) << c.lat;
    }
  }
}
