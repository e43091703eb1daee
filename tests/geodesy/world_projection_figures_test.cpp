// Closed-form images of the second half of the world projections: poles, equators, central
// meridians and the fixed figures each class is drawn for, forward and back where it inverts.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "tests/geodesy/projection_test_support.h"

namespace {

constexpr int kSphere = 7035;
constexpr double kR = 6371000;
constexpr double kPi = std::numbers::pi;
constexpr double kHalfPi = std::numbers::pi / 2;

struct Figure {
  int code;
  double lam, phi;  // radians
  double x, y;      // units of the radius
};

}  // namespace

TEST(WorldProjectionFigures, ForwardImages) {
  const double a1 = 0.5931914374807586;
  const Figure figures[] = {
      // Van der Grinten I: the equator is true; the central meridian by tan(asin(2 phi/pi)/2).
      // (The poles of the classes with a validity extent are clamped to 89.99 degrees: their
      // images are checked through the inverse below.)
      {810065, 1.2, 0, 1.2, 0},
      {810065, 0, 0.6, 0, kPi * std::tan(std::asin(0.6 / kHalfPi) / 2)},
      // and its poles at the top and bottom of the circle, whatever the longitude.
      {810065, 0, kHalfPi, 0, kPi},
      {810065, 2, -kHalfPi, 0, -kPi},
      // Van der Grinten IV keeps the equator true.
      {810068, 2.5, 0, 2.5, 0},
      // Wagner III with an equatorial standard parallel: x = lam cos(2 phi / 3).
      {810070, 1, 0.9, std::cos(0.6), 0.9},
      // Winkel II at the pole: the point is on the pole line.
      {810073, 1, kHalfPi, 0.5 * std::cos(40 * kDeg), kHalfPi},
      // Bacon's parallels by the sine, Apian's by the latitude.
      {810078, 0, 0.7, 0, kHalfPi * std::sin(0.7)},
      {810079, 0, 0.7, 0, 0.7},
      {810079, 1.1, 0, 1.1, 0},
      // Ortelius beyond the quarter meridians: circular arcs moved out by |lam| - pi/2.
      {810080, kPi, 0, std::sqrt(2.4674012002723393) + kHalfPi, 0},
      // Boggs at the pole.
      {810082, 1, kHalfPi, 0, 0.49931 * (kHalfPi + std::numbers::sqrt2)},
      // Foucaut sinusoidal: the equator is true.
      {810086, 2, 0, 2, 0},
      // Lagrange: poles at +-2, the centre raised by the fixed standard parallel.
      {810089, 1, kHalfPi, 0, 2},
      {810089, 0, 0, 0, (a1 - 1 / a1) / (0.5 * (a1 + 1 / a1) + 1)},
      // Hammer on the equator.
      {810090, 2, 0, 2 * std::sqrt(2 / (1 + std::cos(1))) * std::sin(1), 0},
      // Quartic authalic and Foucaut share constants; the sine against the tangent.
      {810107, 0, kPi / 4, 0, 2 * std::sin(kPi / 8)},
      {810109, 0, kPi / 4, 0, 2 * std::tan(kPi / 8)},
      // Nell on the equator; Nell-Hammer clamped to its 69.99 degree limit.
      {810115, 1.5, 0, 1.5, 0},
      {810116, 0, 80 * kDeg, 0, 2 * (69.99 * kDeg - std::tan(69.99 * kDeg / 2))},
      // The transverse cylindricals: the central meridian is true.
      {810110, 0, 0.8, 0, 0.8},
      {810111, kPi / 6, 0, 0.5, 0},
      // Nicolosi: the meridian 90 degrees east is a semicircle.
      {810117, kHalfPi, 0.5, kHalfPi * std::cos(0.5), kHalfPi * std::sin(0.5)},
      {810117, 0, 0.5, 0, 0.5},
      // Rectangular polyconic (standard parallel 45 degrees) on the equator.
      {810105, 1, 0, 2 / std::sin(kPi / 4) * std::tan(0.5 * std::sin(kPi / 4)), 0},
  };
  for (const Figure& f : figures) {
    auto prj = MakeProjection(f.code, kSphere,
                              {{gppStandardParallel_1, f.code == 810105 ? 45.0
                                                       : f.code == 810073 ? 40.0
                                                                          : 0.0}});
    const TGIS_Point p = prj->Project({f.lam, f.phi});
    EXPECT_EQ(prj->Error(), 0) << f.code;
    EXPECT_NEAR(p.X / kR, f.x, 1e-9) << f.code << " " << f.lam << " " << f.phi;
    EXPECT_NEAR(p.Y / kR, f.y, 1e-9) << f.code << " " << f.lam << " " << f.phi;
  }
}

TEST(WorldProjectionFigures, InversesReachThePolesAndEquator) {
  const Figure figures[] = {
      // Van der Grinten I back from the equator and the pole.
      {810065, 1.2, 0, 1.2, 0},
      {810065, 0, kHalfPi, 0, kPi},
      // Collignon's poles.
      {810083, 0, kHalfPi, 0, 1.772453850905516},
      {810083, 0, -kHalfPi, 0, 1.772453850905516 * (1 - std::numbers::sqrt2)},
      // Fahey's pole line.
      {810085, 0, kHalfPi, 0, 1.819152},
      // Foucaut sinusoidal's pole line.
      {810086, 0, -kHalfPi, 0, -(0.75 * kHalfPi + 0.25)},
      // Flat-polar parabolic: the second arcsine is taken at 1.
      {810094, 0, kHalfPi, 0, 3.401680257083045 * std::sin(std::asin(0.9525793444156804) / 3)},
      // Gall's pole.
      {810088, 0, kHalfPi, 0, 1.7071067811865475},
  };
  for (const Figure& f : figures) {
    auto prj = MakeProjection(f.code, kSphere, {});
    const TGIS_Point g = prj->Unproject({f.x * kR, f.y * kR});
    EXPECT_EQ(prj->Error(), 0) << f.code;
    EXPECT_NEAR(g.X, f.lam, 1e-9) << f.code;
    EXPECT_NEAR(g.Y, f.phi, 1e-9) << f.code;
  }
}

TEST(WorldProjectionFigures, HatanoIsNotSymmetricAboutTheEquator) {
  auto prj = MakeProjection(810091, kSphere, {});
  const TGIS_Point north = prj->Project({0.5, 0.6});
  const TGIS_Point south = prj->Project({0.5, -0.6});
  EXPECT_GT(std::fabs(north.Y + south.Y), 1000);
  EXPECT_NE(north.X, south.X);
}

TEST(WorldProjectionFigures, ForwardOnlyClassesFailOnTheInverse) {
  for (int code : {810066, 810067, 810068, 810071, 810073, 810078, 810079, 810080, 810082,
                   810087, 810089, 810090, 810092, 810105, 810110, 810112, 810117}) {
    auto prj = MakeProjection(code, kSphere, {});
    EXPECT_FALSE(prj->IsRevertible()) << code;
    const TGIS_Point xy = prj->Project({0.3, 0.4});
    EXPECT_EQ(prj->Error(), 0) << code;
    const TGIS_Point back = prj->Unproject(xy);
    EXPECT_EQ(prj->Error(), GIS_PROJ_ERROR_DOMAIN) << code;
    EXPECT_EQ(back.X, GIS_PROJ_INVALID) << code;
  }
}
