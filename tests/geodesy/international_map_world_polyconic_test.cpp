// The polyconic of the International Map of the World: the equator and the two true meridians
// keep their lengths, the sheet's parallels must be usable, and the iterative inverse finds both
// coordinates.

#include <gtest/gtest.h>

#include <cmath>

#include "tests/geodesy/projection_test_support.h"

namespace {

constexpr int kImw = 810119;
constexpr int kWgs84 = 7030;
constexpr double kA = 6378137;
constexpr double kEs = 0.0066943799901413165;

// Meridian arc from latitude _from to _to (degrees) on WGS 84, by Simpson's rule.
double MeridianArc(double _from, double _to) {
  const int n = 2000;
  const double h = (_to - _from) * kDeg / n;
  const auto m = [](double _phi) {
    const double s = std::sin(_phi);
    return kA * (1 - kEs) / std::pow(1 - kEs * s * s, 1.5);
  };
  double sum = m(_from * kDeg) + m(_to * kDeg);
  for (int i = 1; i < n; ++i) sum += (i % 2 ? 4 : 2) * m(_from * kDeg + i * h);
  return sum * h / 3;
}

struct Sheet {
  double phi1, phi2;  // degrees
  double true_meridian;
};

}  // namespace

TEST(InternationalMapWorldPolyconic, EquatorLiesWithItsNeighboursAndTrueMeridiansKeepTheirLengths) {
  // The true meridians lie 2, 4 or 8 degrees out as the sheet's middle latitude grows.
  const Sheet sheets[] = {{30, 45, 2}, {64, 72, 4}, {78, 82, 8}, {-45, -30, 2}, {10, 20, 2}};
  for (const Sheet& s : sheets) {
    auto prj = MakeProjection(kImw, kWgs84,
                              {{gppStandardParallel_1, s.phi1}, {gppStandardParallel_2, s.phi2},
                               {gppLatitudeOfOrigin, 0}});
    const double mid = (s.phi1 + s.phi2) / 2;
    // The equator lies between the parallels a hundred-millionth of a degree either side of
    // it (not on the line y = 0 thousands of kilometres away, where the construction's general
    // case was once bypassed), and the map is smooth there.
    if (std::fabs(mid) < 34) {
      const TGIS_Point e = prj->Project({0.3, 0});
      const TGIS_Point n = prj->Project({0.3, 1e-8 * kDeg});
      const TGIS_Point s_ = prj->Project({0.3, -1e-8 * kDeg});
      EXPECT_NEAR(e.X, (n.X + s_.X) / 2, 1e-6) << s.phi1;
      EXPECT_NEAR(e.Y, (n.Y + s_.Y) / 2, 1e-6) << s.phi1;
      EXPECT_NEAR(n.Y - e.Y, 1.1e-3, 1e-4) << s.phi1;
    }
    for (double side : {-1.0, 1.0}) {
      const TGIS_Point p1 = prj->Project({side * s.true_meridian * kDeg, s.phi1 * kDeg});
      const TGIS_Point p2 = prj->Project({side * s.true_meridian * kDeg, s.phi2 * kDeg});
      ASSERT_EQ(prj->Error(), 0) << s.phi1;
      EXPECT_NEAR(std::hypot(p2.X - p1.X, p2.Y - p1.Y), std::fabs(MeridianArc(s.phi1, s.phi2)),
                  1e-3)
          << s.phi1 << " " << side;
    }
  }
}

TEST(InternationalMapWorldPolyconic, InverseFindsBothCoordinates) {
  auto prj = MakeProjection(kImw, kWgs84, {{gppCentralMeridian, 10}});
  // On the central meridian the abscissa is right from the first pass; the latitude must still
  // be found.
  const TGIS_Point points[] = {{10 * kDeg, 40 * kDeg}, {10 * kDeg, 20 * kDeg},
                               {25 * kDeg, 55 * kDeg}, {-20 * kDeg, 10 * kDeg}};
  for (const TGIS_Point& p : points) {
    const TGIS_Point back = prj->Unproject(prj->Project(p));
    EXPECT_EQ(prj->Error(), 0) << p.X << " " << p.Y;
    EXPECT_NEAR(back.X, p.X, 1e-10) << p.X << " " << p.Y;
    EXPECT_NEAR(back.Y, p.Y, 1e-10) << p.X << " " << p.Y;
  }
}

// Far from the sheet the inverse's steps pass a latitude beyond the pole on their way, where the
// parallel's radius turns against the latitude's sign: they still reach the place PROJ projects
// (cs2cs +proj=imw_p +lon_0=10 +lat_1=30 +lat_2=45 +R=6371000).
TEST(InternationalMapWorldPolyconic, InverseStepsPastThePoleStillConverge) {
  auto prj = MakeProjection(kImw, 7035,
                            {{gppCentralMeridian, 10},
                             {gppStandardParallel_1, 30},
                             {gppStandardParallel_2, 45}});
  const TGIS_Point place{93.9577577602974 * kDeg, 6.178256968566498 * kDeg};
  const TGIS_Point p = prj->Project(place);
  ASSERT_EQ(prj->Error(), 0);
  EXPECT_NEAR(p.X, 11574264.403912, 1e-3);
  EXPECT_NEAR(p.Y, -1497784.914495, 1e-3);
  const TGIS_Point back = prj->Unproject({11574264.403911956, -1497784.914494933});
  ASSERT_EQ(prj->Error(), 0);
  EXPECT_NEAR(back.X, place.X, 1e-10);
  EXPECT_NEAR(back.Y, place.Y, 1e-10);
}

TEST(InternationalMapWorldPolyconic, UnusableParallelsAreRejected) {
  const Sheet sheets[] = {{30, -30, 0}, {0, 45, 0}, {40, 40, 0}};
  for (const Sheet& s : sheets) {
    auto prj = MakeProjection(kImw, kWgs84,
                              {{gppStandardParallel_1, s.phi1}, {gppStandardParallel_2, s.phi2}});
    const TGIS_Point p = prj->Project({0.1, 0.5});
    EXPECT_EQ(prj->Error(), 101) << s.phi1 << " " << s.phi2;
    EXPECT_EQ(p.X, GIS_PROJ_INVALID);
  }
}

TEST(InternationalMapWorldPolyconic, EquatorOfASouthernSheetLiesAtTheLimitOfItsNeighbours) {
  // PROJ puts the equator itself on y = 0 and loses metres within 1e-9 degree of it (884127.6
  // there); the expectations are the limit of its mean of the parallels d either side of the
  // equator, extrapolated from d = 0.03 and 0.01 degree (mean - c d^2), which agrees with the
  // one from 0.003 and 0.001 degree within 0.03 mm.
  auto prj = MakeProjection(kImw, kWgs84,
                            {{gppCentralMeridian, -60}, {gppStandardParallel_1, -4},
                             {gppStandardParallel_2, -8}});
  const struct {
    double lon, x, y;
  } cases[] = {{-60, 0, 884110.253454},
               {0, 6723475.352838, 884110.253454},
               {100, 18127759.511819, 884110.253453},
               {-150, -10107851.387587, 884110.253452}};
  for (const auto& c : cases) {
    const TGIS_Point p = prj->Project({c.lon * kDeg, 0});
    ASSERT_EQ(prj->Error(), 0) << c.lon;
    EXPECT_NEAR(p.X, c.x, 1e-4) << c.lon;
    EXPECT_NEAR(p.Y, c.y, 1e-4) << c.lon;
  }
}
