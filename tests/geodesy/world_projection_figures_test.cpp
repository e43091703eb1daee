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
      {810080, kPi, 0, std::sqrt(2.4674011002723395 + 1e-10) + kHalfPi, 0},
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
      // Nell on the equator; Nell-Hammer beyond the 69.99 degrees it is drawn to.
      {810115, 1.5, 0, 1.5, 0},
      {810116, 0, 80 * kDeg, 0, 2 * (80 * kDeg - std::tan(80 * kDeg / 2))},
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

TEST(WorldProjectionFigures, PolesAndTheirNeighboursAreProjectedWhereTheyLie) {
  // Expected values from PROJ on the sphere of 6371 km (central meridian 0); a world extent
  // ends 0.01 degree short of the poles only to stay off their singular meridians.
  struct Case {
    int code;
    double lon, lat;  // degrees
    double x, y;      // metres
  };
  const Case cases[] = {
      {810069, 10, 90, 514188.8836644847, 9255241.604835805},        // Wagner II
      {810069, 45, 89.995, 2313947.520571977, 9255026.486108271},
      {810084, 45, 89.995, 492.7114146038, 9778928.960663378},       // Craster parabolic
      {810088, 10, 90, 786266.866639082, 10875977.302939493},        // Gall stereographic
      {810088, 45, 89.995, 3538200.8998758686, 10875028.236283192},
      {810091, 10, 90, 630102.7341850863, 8350970.93101364},         // Hatano
      {810101, 45, 89.995, 422.6022024812, 10141681.474095719},      // Putnins P5
      {810115, 10, 90, 805155.2184182438, 7046709.264746658},        // Nell
      // Winkel II's Newton steps settle on the tenth step at 89.9 degrees.
      {810073, 45, 89.9, 2540189.123657613, 10001397.203342816},
  };
  for (const Case& c : cases) {
    auto prj = MakeProjection(c.code, kSphere, {});
    const TGIS_Point p = prj->Project({c.lon * kDeg, c.lat * kDeg});
    EXPECT_EQ(prj->Error(), 0) << c.code;
    EXPECT_NEAR(p.X, c.x, 1e-3) << c.code << " " << c.lat;
    EXPECT_NEAR(p.Y, c.y, 1e-3) << c.code << " " << c.lat;
  }
}

TEST(WorldProjectionFigures, PlanePointsBeyondThePoleLinesAreRefused) {
  // Each formula still returns a number there: a latitude past 90 degrees (Wagner III, Winkel I,
  // Craster, Gall, Putnins P3 and P5), a pole reached by steps that do not settle (Nell-Hammer,
  // on either hemisphere), or, where the inverse runs through a periodic auxiliary angle, some
  // other place of the map (the rows with the angle's value).
  struct Beyond {
    int code;
    double y;  // units of the radius
  };
  const Beyond cases[] = {
      {810070, 1.9},  {810072, -1.9}, {810084, 1.9},  {810088, -1.9}, {810097, 1.9},
      {810101, 1.9},  {810116, 1.9},  {810116, -1.9},
      {810069, 2.2 * 1.38725},                     // Wagner II, theta 2.2
      {810083, 1.5 * 1.772453850905516},           // Collignon, above the apex
      {810093, std::sin(0.4 * kPi) / 0.533402096794177},  // flat-polar quartic, theta 0.8 pi
      {810094, 3.401680257083045 * std::sin(kPi / 3)},     // flat-polar parabolic, theta pi
      {810095, 1.44492 * std::sin(2 / 1.36509)},           // flat-polar sine 2, theta 2
      {810096, 1.71848 * std::sin(1.3)},                   // Putnins P2, theta 1.3
      {810099, 3.883251825 * std::sin(1.0)},               // Putnins P4', 3t = 3
      {810100, -4.442882938 * std::sin(1.0)},              // Werenskiold I
      {810103, 0.9191 * 2.5},                              // Putnins P6, theta 2.5
      {810113, 1.139753528477 / 0.7 * 2.5},                // Urmaev flat-polar sinusoidal
      {810114, -1.139753528477 / 0.8660254037844386 * 2.5},  // Wagner I
  };
  for (const Beyond& c : cases) {
    auto prj = MakeProjection(c.code, kSphere, {});
    const TGIS_Point g = prj->Unproject({1e5, c.y * kR});
    EXPECT_EQ(prj->Error(), GIS_PROJ_ERROR_DOMAIN) << c.code << " " << c.y;
    EXPECT_EQ(g.X, GIS_PROJ_INVALID) << c.code << " " << c.y << " gave " << g.X << " " << g.Y;
  }
  // Points on the map next to its pole lines still invert, to their own latitude: 87 m inside
  // the pole line is some 0.21 degree from the pole (y = 2 (phi - tan(phi/2)) flattens there).
  auto nell_hammer = MakeProjection(810116, kSphere, {});
  const TGIS_Point south = nell_hammer->Unproject({3e5, -7273000});
  EXPECT_EQ(nell_hammer->Error(), 0);
  EXPECT_NEAR(south.Y, -1.5671007645953583, 1e-12);
  EXPECT_NEAR(nell_hammer->Project(south).Y, -7273000, 1e-6);
  auto gall = MakeProjection(810088, kSphere, {});
  const TGIS_Point pole = gall->Unproject({0, 1.7071067811865475 * kR * (1 + 1e-15)});
  EXPECT_EQ(gall->Error(), 0);
  EXPECT_EQ(pole.Y, kHalfPi);
}

TEST(WorldProjectionFigures, PlanePointsBeyondTheSideEdgesAreRefused) {
  // Half a turn east of the central meridian the map ends; a longitude beyond it from the
  // inverse used to wrap onto the other side, where that place has another image.
  for (int code : {810069, 810083, 810086, 810094, 810101, 810107, 810115, 810118}) {
    auto prj = MakeProjection(code, kSphere, {{gppCentralMeridian, 10}});
    const TGIS_Point edge = prj->Project({(10 + 180) * kDeg, 0.3});
    EXPECT_EQ(prj->Error(), 0) << code;
    const TGIS_Point back = prj->Unproject(edge);
    EXPECT_EQ(prj->Error(), 0) << code;
    EXPECT_NEAR(std::remainder(back.X - (10 + 180) * kDeg, 2 * kPi), 0, 1e-9) << code;
    const TGIS_Point g = prj->Unproject({edge.X * 1.05, edge.Y});
    EXPECT_EQ(prj->Error(), GIS_PROJ_ERROR_DOMAIN) << code;
    EXPECT_EQ(g.X, GIS_PROJ_INVALID) << code << " gave " << g.X / kDeg << " " << g.Y / kDeg;
  }
}

TEST(WorldProjectionFigures, TrueCylindersRepeatBeyondTheirSideEdges) {
  // x grows with the longitude alone, so the plane past the edge is the map laid beside itself:
  // the inverse names the place drawn there, as PROJ does (Mercator, Miller, equal-area,
  // plate carree, central cylindrical, Gall stereographic).
  for (int code : {9805, 810034, 810126, 9823, 810011, 810088}) {
    auto prj = MakeProjection(code, kSphere, {{gppCentralMeridian, 10}});
    // 190 degrees is -170, half a turn west of the centre: the west edge.
    const TGIS_Point edge = prj->Project({(10 + 180) * kDeg, 0.3});
    ASSERT_EQ(prj->Error(), 0) << code;
    const TGIS_Point g = prj->Unproject({edge.X * 1.05, edge.Y});
    EXPECT_EQ(prj->Error(), 0) << code;
    EXPECT_NEAR(g.X, (10 - 180 * 1.05) * kDeg, 1e-9) << code;
    EXPECT_NEAR(g.Y, 0.3, 1e-9) << code;
  }
}

TEST(WorldProjectionFigures, NicolosiDrawsTheFarHemisphereAroundItsCircle) {
  // Points more than 90 degrees from the centre used to be moved onto the circle's rim.
  // Expected values from PROJ on the sphere of 6371 km.
  struct Case {
    double lon, lat, x, y;
  };
  const Case cases[] = {{120, 30, 11272006.225855453, 4283546.210616142},
                        {-150, -60, -6756074.845679807, -7429534.018359563}};
  auto prj = MakeProjection(810117, kSphere, {});
  for (const Case& c : cases) {
    const TGIS_Point p = prj->Project({c.lon * kDeg, c.lat * kDeg});
    EXPECT_EQ(prj->Error(), 0) << c.lon;
    EXPECT_NEAR(p.X, c.x, 1e-3) << c.lon;
    EXPECT_NEAR(p.Y, c.y, 1e-3) << c.lon;
  }
}
