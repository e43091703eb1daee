// Orthographic: the horizon on both sides and the centre.

#include <gtest/gtest.h>

#include <cmath>

#include "tests/geodesy/projection_test_support.h"

namespace {

constexpr int kSphere = 7035;
constexpr double kR = 6371000;

}  // namespace

// A place of the near hemisphere is projected where it lies, wherever the drawn box round the
// centre ends (figures of PROJ's ortho); one beyond the horizon is refused, not drawn on it.
TEST(Orthographic, NearHemisphereWhereItLiesFarHemisphereRefused) {
  using Params = std::initializer_list<std::pair<TGIS_CSProjParameter, double>>;
  const Params equatorial = {{gppCentralMeridian, 10}};
  const Params south = {{gppLatitudeOfOrigin, -90}};
  const Params oblique = {{gppLatitudeOfOrigin, 40}, {gppCentralMeridian, 10}};
  struct Case {
    Params params;
    double lon, lat, x, y;
    bool refused;
  } cases[] = {
      {equatorial, 99.995, 0, 6370999.9757, 0, false},
      {equatorial, 100.5, 0, 0, 0, true},
      {equatorial, 140, 0, 0, 0, true},
      {south, 135, -30, 3901424.7878, -3901424.7878, false},
      {south, -160, -80, -378381.1735, -1039593.7300, false},
      {south, 20, 10, 0, 0, true},
      {oblique, 120, 60, 2993390.8435, 4926930.6855, false},
      {oblique, -170, -40, 0, 0, true},
  };
  for (const auto& c : cases) {
    auto ortho = MakeProjection(810058, kSphere, c.params);
    const TGIS_Point p = ortho->Project({c.lon * kDeg, c.lat * kDeg});
    if (c.refused) {
      EXPECT_EQ(ortho->Error(), GIS_PROJ_ERROR_DOMAIN) << c.lon << " " << c.lat;
      EXPECT_EQ(p.X, GIS_PROJ_INVALID) << c.lon << " " << c.lat;
      continue;
    }
    EXPECT_EQ(ortho->Error(), 0) << c.lon << " " << c.lat;
    EXPECT_NEAR(p.X, c.x, 1e-3) << c.lon << " " << c.lat;
    EXPECT_NEAR(p.Y, c.y, 1e-3) << c.lon << " " << c.lat;
    const TGIS_Point back = ortho->Unproject(p);
    EXPECT_NEAR(back.X, c.lon * kDeg, 1e-9) << c.lon << " " << c.lat;
    EXPECT_NEAR(back.Y, c.lat * kDeg, 1e-9) << c.lon << " " << c.lat;
  }
}

TEST(Orthographic, FarHemisphereFails) {
  auto oblique = MakeProjection(810058, kSphere, {{gppLatitudeOfOrigin, 40}});
  const TGIS_Point far = oblique->Project({80 * kDeg, -40 * kDeg});
  EXPECT_EQ(oblique->Error(), GIS_PROJ_ERROR_DOMAIN);
  EXPECT_EQ(far.X, GIS_PROJ_INVALID);
}

TEST(Orthographic, InverseAtTheHorizonAndTheCentre) {
  auto ortho = MakeProjection(
      810058, kSphere,
      {{gppLatitudeOfOrigin, 30}, {gppCentralMeridian, -20}, {gppFalseEasting, 500}});
  const TGIS_Point centre = ortho->Unproject({500, 0});
  EXPECT_EQ(ortho->Error(), 0);
  EXPECT_NEAR(centre.X, -20 * kDeg, 1e-15);
  EXPECT_NEAR(centre.Y, 30 * kDeg, 1e-15);
  ortho->Unproject({500 + kR * (1 + 5e-11), 0});
  EXPECT_EQ(ortho->Error(), 0);
  const TGIS_Point outside = ortho->Unproject({500 + kR * (1 + 2e-10), 0});
  EXPECT_EQ(ortho->Error(), GIS_PROJ_ERROR_DOMAIN);
  EXPECT_EQ(outside.Y, GIS_PROJ_INVALID);
}

// The inverse takes every place back, on the horizon (where the place's depth shrinks to the
// square root of the plane point's rounding) and next to a pole (where the latitude's sine keeps
// half the digits): places on the horizon came back 9.5 cm along it at 85 S, 90 degrees from an
// equatorial centre, and within 1e-6 degree of a pole 1e-6 degree short of it. Radius a of WGS 84.
// Places next to the horizon but off it are left out: there the plane point holds their depth
// only to the square root of its rounding.
TEST(Orthographic, RoundTripsOnTheHorizonAndNextToThePoles) {
  using Params = std::initializer_list<std::pair<TGIS_CSProjParameter, double>>;
  const struct {
    const char* name;
    Params params;
    double lon0, lat0;
  } centres[] = {
      {"equatorial", {{gppCentralMeridian, 10}}, 10, 0},
      {"oblique north", {{gppCentralMeridian, 10}, {gppLatitudeOfOrigin, 40}}, 10, 40},
      {"oblique south", {{gppCentralMeridian, -60}, {gppLatitudeOfOrigin, -20}}, -60, -20},
      {"north polar", {{gppLatitudeOfOrigin, 90}}, 0, 90},
      {"south polar", {{gppLatitudeOfOrigin, -90}, {gppCentralMeridian, 30}}, 30, -90},
  };
  for (const auto& c : centres) {
    auto ortho = MakeProjection(810058, 7030, c.params);
    for (const double dlon : {90.0, -90.0, 45.0, 0.0, 179.0})
      for (const double lat : {-89.9, -85.0, -70.0, -89.999999, 89.999999, 89.9999, 60.0, 0.0}) {
        // The cosine of the distance from the centre: 0 on the horizon.
        const double toCentre = std::sin(c.lat0 * kDeg) * std::sin(lat * kDeg) +
                                std::cos(c.lat0 * kDeg) * std::cos(lat * kDeg) * std::cos(dlon * kDeg);
        const bool onHorizon = (c.lat0 == 0 && std::fabs(dlon) == 90) ||
                               (std::fabs(c.lat0) == 90 && lat == 0);
        if (!onHorizon && toCentre < 1e-3) continue;
        const double lon = c.lon0 + dlon;
        const TGIS_Point xy = ortho->Project({lon * kDeg, lat * kDeg});
        const TGIS_Point ll = ortho->Unproject(xy);
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(lon) + " " + std::to_string(lat));
        ASSERT_EQ(ortho->Error(), 0);
        EXPECT_NEAR(ll.Y / kDeg, lat, 1e-9);
        EXPECT_NEAR(std::remainder(ll.X / kDeg - lon, 360.0) * std::cos(lat * kDeg), 0, 1e-9);
      }
  }
}
