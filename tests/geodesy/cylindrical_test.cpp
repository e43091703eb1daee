// Edge cases of the Cassini, cylindrical equal-area, plate carree and central cylindrical
// classes.

#include <gtest/gtest.h>

#include <cmath>

#include "tests/geodesy/projection_test_support.h"

namespace {

constexpr int kWgs84 = 7030;
constexpr int kSphere = 7035;
// Has to stay equal to the radius of ellipsoid kSphere, because the expected coordinates are
// computed from it.
constexpr double kR = 6371000;

}  // namespace

TEST(Cassini, SphereCentralMeridianIsTrueToScale) {
  auto cass = MakeProjection(9806, kSphere, {{gppLatitudeOfOrigin, 30}, {gppCentralMeridian, 20}});
  // On the central meridian Y is the arc from the latitude of origin: 50 - 30 = 20 degrees, about
  // 2,223,898 m on this sphere.
  const TGIS_Point p = cass->Project({20 * kDeg, 50 * kDeg});
  EXPECT_NEAR(p.X, 0, 1e-6);
  EXPECT_NEAR(p.Y, 20 * kDeg * kR, 1e-6);
}

TEST(EqualAreaCylindrical, SphereAndPoleOfTheInverse) {
  auto cea = MakeProjection(810012, kSphere, {});
  EXPECT_NEAR(cea->Project({0, 0.5}).Y, kR * std::sin(0.5), 1e-6);
  // Y is R times the sine of the latitude, so kR is the pole itself and still valid, while 1.01 *
  // kR would need a sine of 1.01.
  const TGIS_Point pole = cea->Unproject({0, kR});
  EXPECT_EQ(cea->Error(), 0);
  EXPECT_DOUBLE_EQ(pole.Y, std::numbers::pi / 2);
  cea->Unproject({0, 1.01 * kR});
  EXPECT_EQ(cea->Error(), GIS_PROJ_ERROR_DOMAIN);
}

TEST(EqualAreaCylindrical, BehrmannKeepsItsStandardParallel) {
  auto behrmann = MakeProjection(810013, kWgs84, {});
  // The setter must have no effect: the parallel reads back as NaN and the scale below still comes
  // from 30 degrees, k0 being about 0.86675.
  behrmann->SetStandardParallel_1(60 * kDeg);
  EXPECT_TRUE(std::isnan(behrmann->StandardParallel_1()));
  const double es = behrmann->Ellipsoid()->EcntrMajor(), a = behrmann->Ellipsoid()->SemiMajor();
  const double s = std::sin(30 * kDeg);
  const double k0 = std::cos(30 * kDeg) / std::sqrt(1 - es * s * s);
  EXPECT_NEAR(behrmann->Project({1, 0.2}).X, a * k0, 1e-6);
}

TEST(PlateCarree, StandardParallelScalesLongitudes) {
  // The parallel is given in degrees: cos 60 = 0.5 halves X and leaves Y alone.
  auto eqc = MakeProjection(9823, kSphere, {{gppStandardParallel_1, 60}});
  const TGIS_Point p = eqc->Project({1, 0.5});
  EXPECT_NEAR(p.X, kR / 2, 1e-6);
  EXPECT_NEAR(p.Y, kR * 0.5, 1e-6);
  // A parallel past the pole is reported by Project.
  auto beyond = MakeProjection(9823, kSphere, {{gppStandardParallel_1, 100}});
  beyond->Project({1, 0.5});
  EXPECT_EQ(beyond->Error(), GIS_PROJ_ERROR_PARAMETERS);
}

TEST(CentralCylindrical, ReachesThePolesNeighbourhoodAndRefusesThePole) {
  // The extent ends at 79.99 degrees; beyond, a place is projected where it lies (thousands of
  // earth radii out next to a pole) and only the pole itself, at infinity, is refused.
  auto cc = MakeProjection(810011, kSphere, {});
  // The tangent of the double nearest 90 degrees is finite, so the refusal cannot rely on an
  // overflow.
  const TGIS_Point p = cc->Project({0, 90 * kDeg});
  EXPECT_EQ(cc->Error(), GIS_PROJ_ERROR_DOMAIN);
  EXPECT_EQ(p.Y, GIS_PROJ_INVALID);
  for (const double lat : {79.99, 85.0, -89.99}) {
    const TGIS_Point q = cc->Project({0, lat * kDeg});
    // Error() must be 0 again after the refused pole, as the same object is used.
    EXPECT_EQ(cc->Error(), 0) << lat;
    EXPECT_NEAR(q.Y, kR * std::tan(lat * kDeg), 1e-9 * std::fabs(q.Y)) << lat;
    EXPECT_NEAR(cc->Unproject(q).Y, lat * kDeg, 1e-15) << lat;
  }
}
