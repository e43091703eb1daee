// Goode homolosine: the switch between its parts, its own central meridian and false origin,
// and the parts' errors.

#include <gtest/gtest.h>

#include <cmath>

#include "tests/geodesy/projection_test_support.h"

namespace {

constexpr int kSphere = 7035;
constexpr int kWGS84 = 7030;

}  // namespace

TEST(GoodeHomolosine, PartsMeetAtTheSwitchLatitude) {
  for (int ellipsoid : {kSphere, kWGS84}) {
    auto goode = MakeProjection(
        810118, ellipsoid,
        {{gppCentralMeridian, 30}, {gppFalseEasting, 1000}, {gppFalseNorthing, 2000}});
    auto sinu = MakeProjection(810025, kSphere, {});
    auto moll = MakeProjection(810040, kSphere, {});
    const double a = goode->Ellipsoid()->SemiMajor(), r = 6371000;
    // Below the switch the sinusoidal on the sphere of radius a, above it Mollweide moved by
    // 0.0528 a towards the equator.
    const TGIS_Point s = goode->Project({70 * kDeg, 0.71});
    const TGIS_Point sr = sinu->Project({40 * kDeg, 0.71});
    EXPECT_NEAR(s.X - 1000, sr.X / r * a, 1e-6) << ellipsoid;
    EXPECT_NEAR(s.Y - 2000, sr.Y / r * a, 1e-6) << ellipsoid;
    const TGIS_Point m = goode->Project({70 * kDeg, -0.72});
    const TGIS_Point mr = moll->Project({40 * kDeg, -0.72});
    EXPECT_NEAR(m.X - 1000, mr.X / r * a, 1e-6) << ellipsoid;
    EXPECT_NEAR(m.Y - 2000, (mr.Y / r + 0.0528) * a, 1e-6) << ellipsoid;
    // Either side of the switch the two parts nearly meet and the round trip holds.
    for (double lat : {0.7109307819790236, 0.71093079, -0.7109307819790236, -0.71093079}) {
      const TGIS_Point p{-50 * kDeg, lat};
      const TGIS_Point xy = goode->Project(p);
      const TGIS_Point back = goode->Unproject(xy);
      EXPECT_EQ(goode->Error(), 0);
      EXPECT_NEAR(back.X, p.X, 1e-9) << lat;
      EXPECT_NEAR(back.Y, p.Y, 1e-9) << lat;
    }
  }
}

TEST(GoodeHomolosine, PartFailureIsTheObjectsError) {
  auto goode = MakeProjection(810118, kSphere, {});
  // Beyond Mollweide's pole line its inverse fails, and so does the object's.
  const TGIS_Point p = goode->Unproject({0, 1.6 * 6371000});
  EXPECT_EQ(goode->Error(), GIS_PROJ_ERROR_DOMAIN);
  EXPECT_EQ(p.X, GIS_PROJ_INVALID);
}
