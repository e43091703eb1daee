// Edge cases of the pseudocylindrical world projections.

#include <gtest/gtest.h>

#include <cmath>

#include "geodesy/ellipsoid.h"
#include "tests/geodesy/projection_test_support.h"

namespace {

constexpr int kSphere = 7035;
constexpr int kWGS84 = 7030;
constexpr double kR = 6371000;
constexpr double kA = 6378137;

}  // namespace

TEST(Pseudocylindrical, SinusoidalOnSphereAndEllipsoid) {
  auto sphere = MakeProjection(810025, kSphere, {});
  const TGIS_Point s = sphere->Project({0.5, 0.7});
  EXPECT_NEAR(s.X, kR * 0.5 * std::cos(0.7), 1e-6);
  EXPECT_NEAR(s.Y, kR * 0.7, 1e-6);
  // On the ellipsoid the northing is the meridian arc: 45 degrees on WGS 84 lie 4,984,944.378 m
  // from the equator.
  auto ellipsoid = MakeProjection(810025, kWGS84, {});
  EXPECT_NEAR(ellipsoid->Project({0, 45 * kDeg}).Y, 4984944.378, 1e-3);
  // Eckert VI is spherical whatever the datum: on WGS 84 it is the sphere of radius a.
  auto onEllipsoid = MakeProjection(810026, kWGS84, {});
  auto onSphere = MakeProjection(810026, kSphere, {});
  const TGIS_Point e = onEllipsoid->Project({0.5, 0.7}), r = onSphere->Project({0.5, 0.7});
  EXPECT_NEAR(e.X / kA, r.X / kR, 1e-12);
  EXPECT_NEAR(e.Y / kA, r.Y / kR, 1e-12);
}

TEST(Pseudocylindrical, EckertIVNearThePole) {
  auto eck4 = MakeProjection(810021, kSphere, {});
  // At the latitude bound the iteration settles only in its last step: the point keeps the
  // place its own angle gives, 627 m off the pole line. The angle solves
  // theta + sin(theta) (cos(theta) + 2) = (2 + pi/2) sin(phi), increasing on [0, pi/2].
  const double p = 3.5707963267948966 * std::sin(89.99 * kDeg);
  double lo = 0, hi = std::numbers::pi / 2;
  for (int i = 0; i < 200; ++i) {
    const double mid = (lo + hi) / 2;
    (mid + std::sin(mid) * (std::cos(mid) + 2) < p ? lo : hi) = mid;
  }
  const TGIS_Point bound = eck4->Project({1, 89.99 * kDeg});
  EXPECT_EQ(eck4->Error(), 0);
  EXPECT_NEAR(bound.X, 0.4222382003157712 * (1 + std::cos(lo)) * kR, 1e-3);
  EXPECT_NEAR(bound.Y, 1.3265004281770023 * std::sin(lo) * kR, 1e-3);
  // At the pole itself it does not settle, and the point goes onto the pole line.
  const TGIS_Point top = eck4->Project({1, 90 * kDeg});
  EXPECT_EQ(eck4->Error(), 0);
  EXPECT_NEAR(top.X, 0.4222382003157712 * kR, 1e-6);
  EXPECT_NEAR(top.Y, 1.3265004281770023 * kR, 1e-6);
  const TGIS_Point near = eck4->Project({1, 89.9 * kDeg});
  EXPECT_GT(near.X, bound.X);
  EXPECT_LT(near.Y, bound.Y);
  const TGIS_Point pole = eck4->Unproject({0, 1.3265004281770023 * kR});
  EXPECT_EQ(eck4->Error(), 0);
  EXPECT_NEAR(pole.Y, std::numbers::pi / 2, 1e-12);
}

TEST(Pseudocylindrical, EckertIIInverseAtAndBeyondThePole) {
  auto eck2 = MakeProjection(810016, kSphere, {});
  // The pole's northing is 1.4472025091165353 * (2 - 1) units of a.
  const TGIS_Point pole = eck2->Unproject({0, -1.4472025091165353 * kR});
  EXPECT_EQ(eck2->Error(), 0);
  EXPECT_NEAR(pole.Y, -std::numbers::pi / 2, 1e-12);
  const TGIS_Point beyond = eck2->Unproject({0, -1.5 * kR});
  EXPECT_EQ(eck2->Error(), GIS_PROJ_ERROR_DOMAIN);
  EXPECT_EQ(beyond.Y, GIS_PROJ_INVALID);
}

TEST(Pseudocylindrical, OriginMapsToTheFalseOrigin) {
  for (int code : {810015, 810016, 810017, 810018, 810019, 810020, 810021, 810022, 810025, 810026,
                   810027, 810032}) {
    auto prj = MakeProjection(code, kSphere,
                              {{gppCentralMeridian, 20},
                               {gppFalseEasting, 100},
                               {gppFalseNorthing, 200},
                               {gppStandardParallel_1, 0}});
    const TGIS_Point p = prj->Project({20 * kDeg, 0});
    EXPECT_NEAR(p.X, 100, 1e-6) << code;
    EXPECT_NEAR(p.Y, 200, 1e-6) << code;
    const TGIS_Point back = prj->Unproject({100, 200});
    EXPECT_NEAR(back.X, 20 * kDeg, 1e-12) << code;
    EXPECT_NEAR(back.Y, 0, 1e-12) << code;
  }
}

TEST(Pseudocylindrical, Loximuthal) {
  auto lox = MakeProjection(810032, kSphere, {{gppStandardParallel_1, 40}});
  const TGIS_Point p = lox->Project({0.5, 40 * kDeg});
  EXPECT_NEAR(p.X, kR * 0.5 * std::cos(40 * kDeg), 1e-6);
  EXPECT_NEAR(p.Y, 0, 1e-6);
  auto polar = MakeProjection(810032, kSphere, {{gppStandardParallel_1, 90}});
  polar->Project({0.1, 0.2});
  EXPECT_EQ(polar->Error(), GIS_PROJ_ERROR_PARAMETERS);
}

// Next to a flat pole the latitude moves the angle by the square of the distance from the pole:
// the angle solved to the last digit takes places there back within a millimetre (a place 1e-5
// degree from McBryde-Thomas's pole came back 0.27 m off, PROJ's 0.8 mm).
TEST(Pseudocylindrical, FlatPolarSinusoidalsRoundTripNextToThePoles) {
  for (const int code : {810027, 810026}) {
    auto prj = MakeProjection(code, 7035, {{gppCentralMeridian, 10}});
    for (const double lat : {89.99999, -89.99999, 89.9999, -89.999})
      for (const double lon : {100.0, -170.0, 55.0}) {
        const TGIS_Point ll = prj->Unproject(prj->Project({lon * kDeg, lat * kDeg}));
        EXPECT_EQ(prj->Error(), 0) << code << " " << lon << " " << lat;
        EXPECT_NEAR(ll.Y / kDeg, lat, 1e-8) << code << " " << lon << " " << lat;
        EXPECT_NEAR(std::remainder(ll.X / kDeg - lon, 360.0) * std::cos(lat * kDeg), 0, 1e-8)
            << code << " " << lon << " " << lat;
      }
  }
}
