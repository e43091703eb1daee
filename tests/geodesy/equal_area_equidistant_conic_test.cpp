// Edge cases of the Albers, Lambert equal-area conic and equidistant conic classes.

#include <gtest/gtest.h>

#include <cmath>

#include "tests/geodesy/projection_test_support.h"

namespace {

// Each test builds projections by code through MakeProjection, whose angles are in degrees, then
// calls Project or Unproject, which work in radians, and reads Error() after the call.
// Expectations come from closed formulas, a round trip or a second projection class instead of
// tabulated coordinates.
constexpr int kWgs84 = 7030;
constexpr int kSphere = 7035;
// Metres; must equal the radius of kSphere, since the apex test places its point with it.
constexpr double kR = 6371000;

}  // namespace

TEST(Albers, TangentConeWorksAndSymmetricParallelsAreUnusable) {
  // Equal parallels make the usual quotient for the cone constant 0/0; its limit is sin 30 = 0.5.
  auto tangent =
      MakeProjection(9822, kWgs84, {{gppStandardParallel_1, 30}, {gppStandardParallel_2, 30}});
  const TGIS_Point xy = tangent->Project({0.2, 0.6});
  EXPECT_EQ(tangent->Error(), 0);
  const TGIS_Point back = tangent->Unproject(xy);
  EXPECT_NEAR(back.X, 0.2, 1e-11);
  EXPECT_NEAR(back.Y, 0.6, 1e-11);
  // Parallels mirrored about the equator give a cone constant of 0, by which the radii would be
  // divided.
  auto symmetric =
      MakeProjection(9822, kWgs84, {{gppStandardParallel_1, 30}, {gppStandardParallel_2, -30}});
  symmetric->Project({0.2, 0.6});
  EXPECT_EQ(symmetric->Error(), GIS_PROJ_ERROR_PARAMETERS);
}

TEST(Albers, ApexOfTheConeInvertsToThePole) {
  // Sphere, tangent at 30 degrees, origin on the equator: n = 1/2, C = 5/4, rho0 = 2 sqrt(5/4).
  auto albers = MakeProjection(9822, kSphere,
                               {{gppStandardParallel_1, 30},
                                {gppStandardParallel_2, 30},
                                {gppFalseEasting, 100},
                                {gppFalseNorthing, 200}});
  const TGIS_Point origin = albers->Project({0, 0});
  EXPECT_NEAR(origin.X, 100, 1e-6);
  EXPECT_NEAR(origin.Y, 200, 1e-6);
  // The apex lies rho0 north of the origin. Radius 0 there asks for a latitude whose sine is C /
  // 2n = 1.25, beyond the pole's own arc of radius kR, so the inverse must settle on the pole
  // without an error.
  const TGIS_Point pole = albers->Unproject({100, 200 + kR * 2 * std::sqrt(1.25)});
  EXPECT_EQ(albers->Error(), 0);
  EXPECT_DOUBLE_EQ(pole.Y, std::numbers::pi / 2);
}

TEST(LambertEqualAreaConic, SecondParallelGoesToThePoleOfItsHemisphere) {
  auto lambert =
      MakeProjection(810002, kWgs84, {{gppStandardParallel_1, 40}, {gppStandardParallel_2, -10}});
  // Albers with -90 is the reference: of the -10 given above, only the sign counts.
  auto albers =
      MakeProjection(9822, kWgs84, {{gppStandardParallel_1, 40}, {gppStandardParallel_2, -90}});
  const TGIS_Point p{0.3, 0.9};
  EXPECT_DOUBLE_EQ(lambert->Project(p).X, albers->Project(p).X);
  EXPECT_DOUBLE_EQ(lambert->Project(p).Y, albers->Project(p).Y);
  EXPECT_EQ(lambert->Description(), "Equal Area");
}

TEST(EquidistantConic, CentralMeridianKeepsMeridianArcs) {
  auto eqdc = MakeProjection(810024, kWgs84, {{gppCentralMeridian, 10}});
  const double es = eqdc->Ellipsoid()->EcntrMajor(), a = eqdc->Ellipsoid()->SemiMajor();
  const auto en = TGIS_CSProjAbstract::MeridianCoefficients(es);
  auto arc = [&](double _deg) {
    const double phi = _deg * kDeg;
    return a * TGIS_CSProjAbstract::MeridianDistance(phi, std::sin(phi), std::cos(phi), en);
  };
  const double y1 = eqdc->Project({10 * kDeg, 45 * kDeg}).Y;
  const double y2 = eqdc->Project({10 * kDeg, 46 * kDeg}).Y;
  // Differencing two northings cancels the origin's offset, leaving the arc from 45 to 46 degrees.
  EXPECT_NEAR(y2 - y1, arc(46) - arc(45), 1e-6);
}
