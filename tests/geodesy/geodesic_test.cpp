// The geodesic's initial azimuth and its destination; the references are PROJ's geod over WGS 84.

#include "geodesy/geodesic.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "geodesy/ellipsoid.h"

namespace {

constexpr double kDeg = std::numbers::pi / 180;

const TGIS_CSEllipsoid& Wgs84() { return *GisCSEllipsoidList()->ByEPSG(7030); }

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
    EXPECT_NEAR(azimuth / kDeg, c.degrees, 1e-6) << c.lat1 << " " << c.lon1;
  }
  // Nearly antipodal points, where the series does not settle (geod: 15.557 degrees), still give
  // an azimuth within range.
  const double antipodal = GeodesicAzimuth(Wgs84(), Radians(0, 0), Radians(179.7, 0.5));
  EXPECT_TRUE(antipodal >= 0 && antipodal < 2 * std::numbers::pi) << antipodal;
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
    const TGIS_Point to = GeodesicDestination(Wgs84(), from, c.azimuth * kDeg, c.metres);
    // 1e-9 degrees is about 0.1 mm.
    EXPECT_NEAR(to.Y / kDeg, c.lat2, 1e-8) << c.lat << " " << c.azimuth;
    EXPECT_NEAR(to.X / kDeg, c.lon2, 1e-8) << c.lat << " " << c.azimuth;
    if (c.metres > 0) {
      EXPECT_NEAR(GeodesicAzimuth(Wgs84(), from, to) / kDeg, c.azimuth, 1e-7) << c.lat;
    }
  }
}
