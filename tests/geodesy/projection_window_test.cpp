// Points beyond the extent a projection draws: projected where they lie when the formula takes
// them, refused when it cannot, never moved to the extent's edge where another point belongs.

#include <gtest/gtest.h>

#include <cmath>

#include "tests/geodesy/projection_test_support.h"

namespace {

constexpr int kSphere = 7035;
constexpr int kWGS84 = 7030;
constexpr double kR = 6371000;
constexpr double kHalfPi = std::numbers::pi / 2;

struct PlacedCase {
  const char* name;
  int code;
  std::initializer_list<std::pair<TGIS_CSProjParameter, double>> params;
  double lon, lat;  // degrees
  double x, y;      // metres on the sphere of radius kR
};

}  // namespace

// Each point lies beyond the extent; the expected place is the formula's at the point itself.
TEST(ProjectionWindow, PointsBeyondTheExtentAreProjectedWhereTheyLie) {
  const double n = std::sin(46.8 * kDeg);
  const auto tanHalf = [](double phi) { return std::tan(phi / 2 + std::numbers::pi / 4); };
  const double F = std::cos(46.8 * kDeg) * std::pow(tanHalf(46.8 * kDeg), n) / n;
  const double rho0 = F * std::pow(tanHalf(46.8 * kDeg), -n);
  const double rho60S = F * std::pow(tanHalf(-60 * kDeg), -n);
  // Gnomonic centred at (10, 45): a point 70 degrees east on the same parallel.
  const double cosz = 0.5 + 0.5 * std::cos(70 * kDeg);
  const PlacedCase cases[] = {
      // Every pole an extent stops 0.01 degree short of is reached.
      {"sinusoidal at the pole", 810025, {}, 0, 90, 0, kR * kHalfPi},
      {"equal-area cylindrical at the pole", 810012, {}, 0, 90, 0, kR},
      {"Eckert V at the pole", 810022, {}, 0, -90, 0, -0.882025543449103 * kR * kHalfPi},
      {"Miller at the pole", 810034, {}, 0, 90, 0, 1.25 * kR * std::log(std::tan(0.45 * std::numbers::pi))},
      {"equidistant conic at the pole",
       810024,
       {{gppStandardParallel_1, 20}, {gppStandardParallel_2, 60}},
       0,
       90,
       0,
       kR * kHalfPi},
      {"Bonne at the pole", 9827, {{gppStandardParallel_1, 30}}, 0, 90, 0, kR * std::numbers::pi / 3},
      // Conformal conic: south of the latitude range (-43.19 degrees for this origin).
      {"conformal conic 1SP at 60 S",
       9801,
       {{gppLatitudeOfOrigin, 46.8}},
       0,
       -60,
       0,
       kR * (rho0 - rho60S)},
      // Mercator beyond 86.99 degrees.
      {"Mercator at 89 N", 9805, {}, 0, 89, 0, kR * std::log(tanHalf(89 * kDeg))},
      // Azimuthal equidistant: 100 degrees along the equator from the centre.
      {"azimuthal equidistant at 100 E", 810003, {}, 100, 0, kR * 100 * kDeg, 0},
      {"gnomonic 70 degrees east",
       810028,
       {{gppCentralMeridian, 10}, {gppLatitudeOfOrigin, 45}},
       80,
       45,
       kR * std::cos(45 * kDeg) * std::sin(70 * kDeg) / cosz,
       kR * (std::sqrt(0.5) * std::sqrt(0.5) - std::sqrt(0.5) * std::sqrt(0.5) * std::cos(70 * kDeg)) /
           cosz},
      // Transverse Mercator on the sphere: half a turn from the central meridian on the equator
      // lies half a great circle up the central one.
      {"transverse Mercator sphere half a turn away",
       9807,
       {{gppLatitudeOfOrigin, 30}},
       180,
       0,
       0,
       kR * (std::numbers::pi - 30 * kDeg)},
  };
  for (const PlacedCase& c : cases) {
    auto prj = MakeProjection(c.code, kSphere, c.params);
    const TGIS_Point p = prj->Project({c.lon * kDeg, c.lat * kDeg});
    EXPECT_EQ(prj->Error(), 0) << c.name;
    EXPECT_NEAR(p.X, c.x, 1e-3) << c.name;
    EXPECT_NEAR(p.Y, c.y, 1e-3) << c.name;
  }
}

// Points a formula cannot take are refused, forward and inverse, not given a place.
TEST(ProjectionWindow, PointsOffTheMapAreRefused) {
  struct Case {
    const char* name;
    int code;
    int ellipsoid;
    std::initializer_list<std::pair<TGIS_CSProjParameter, double>> params;
    bool inverse;
    double a, b;  // degrees forward, metres inverse
  };
  const Case cases[] = {
      // Cassini's series fold over themselves far from the central meridian.
      {"Cassini 170 degrees east", 9806, kWGS84, {}, false, 170, 30},
      // Far side of the gnomonic's globe.
      {"gnomonic half a turn away", 810028, kSphere, {{gppLatitudeOfOrigin, 45}}, false, 180, 0},
      // Within a degree of the pole away from its apex a cone's point lies hundreds of earth
      // radii out.
      {"conformal conic near the far pole", 9801, kWGS84, {{gppLatitudeOfOrigin, 46.8}}, false, 0,
       -89.5},
      // The central cylindrical's pole lies at infinity.
      {"central cylindrical at the north pole", 810011, kSphere, {}, false, 0, 90},
      // A latitude past a pole is no place of the earth.
      {"transverse Mercator at 95 N", 9807, kWGS84, {}, false, 0, 95},
      // Inverses east of the map, on the image of the southern sheet continued north past the
      // equator's branch point (its place would project elsewhere), and north of the far side's
      // equator, where the plane would repeat the globe.
      {"transverse Mercator inverse of a northing beyond the far side", 9807, kWGS84, {}, true, 0,
       2.1e7},
      {"transverse Mercator inverse far east", 9807, kWGS84, {}, true, 2.7e7, 1e6},
      {"transverse Mercator inverse on the southern sheet", 9807, kWGS84, {}, true, 1.89e7, 1e4},
  };
  for (const Case& c : cases) {
    auto prj = MakeProjection(c.code, c.ellipsoid, c.params);
    const TGIS_Point p = c.inverse ? prj->Unproject({c.a, c.b})
                                   : prj->Project({c.a * kDeg, c.b * kDeg});
    EXPECT_EQ(prj->Error(), GIS_PROJ_ERROR_DOMAIN) << c.name;
    EXPECT_EQ(p.X, GIS_PROJ_INVALID) << c.name;
    EXPECT_EQ(p.Y, GIS_PROJ_INVALID) << c.name;
  }
}

// The ellipsoidal transverse series take the pole from any meridian. Away from the central
// meridian Cassini's inverse series drift from the forward: its inverse is made the inverse of
// its forward.
TEST(ProjectionWindow, TransverseSeriesInverses) {
  auto tm = MakeProjection(9807, kWGS84, {{gppCentralMeridian, 3}, {gppScaleFactor, 0.9996}});
  const TGIS_Point pole = tm->Project({-177 * kDeg, 90 * kDeg});
  EXPECT_EQ(tm->Error(), 0);
  EXPECT_NEAR(tm->Unproject(pole).Y, kHalfPi, 1e-9);
  EXPECT_EQ(tm->Error(), 0);
  auto cassini = MakeProjection(9806, kWGS84, {{gppLatitudeOfOrigin, 30}});
  const std::pair<double, double> points[] = {{13, 40}, {33, 40}, {53, 40}, {63, 0},
                                              {43, 80}, {-50, -20}};
  for (const auto& [lon, lat] : points) {
    const TGIS_Point back = cassini->Unproject(cassini->Project({lon * kDeg, lat * kDeg}));
    EXPECT_EQ(cassini->Error(), 0) << lon << " " << lat;
    EXPECT_NEAR(back.X, lon * kDeg, 1e-11) << lon << " " << lat;
    EXPECT_NEAR(back.Y, lat * kDeg, 1e-11) << lon << " " << lat;
  }
}

// The polar stereographic takes the far hemisphere as far as its inverse takes plane points back
// (1e10 m): 89.8 degrees across, thousands of earth radii out, as PROJ puts it.
TEST(ProjectionWindow, PolarStereographicTakesWhatItsInverseGives) {
  auto prj = MakeProjection(9810, kWGS84, {{gppLatitudeOfOrigin, 90}, {gppScaleFactor, 0.994}});
  const TGIS_Point far = prj->Project({30 * kDeg, -89.8 * kDeg});
  EXPECT_EQ(prj->Error(), GIS_PROJ_ERROR_NONE);
  EXPECT_NEAR(far.X, 3596112740.3850, 1e-3);
  EXPECT_NEAR(far.Y, -6228649976.0925, 1e-3);
  const TGIS_Point back = prj->Unproject(far);
  EXPECT_NEAR(back.X, 30 * kDeg, 1e-11);
  EXPECT_NEAR(back.Y, -89.8 * kDeg, 1e-11);
  // The far pole itself lies out of the plane.
  prj->Project({30 * kDeg, -90 * kDeg});
  EXPECT_EQ(prj->Error(), GIS_PROJ_ERROR_DOMAIN);
}
