#include "geodesy/projections/transverse_mercator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "geodesy/projections/kruger_transverse_mercator.h"
#include "tests/geodesy/projection_test_support.h"
#include "tests/support/sweep_seed.h"

namespace {

std::unique_ptr<TGIS_CSProjAbstract> Utm31N() {
  return MakeProjection(9807, 7030,
                        {{gppCentralMeridian, 3}, {gppScaleFactor, 0.9996},
                         {gppFalseEasting, 500000}});
}

// Places over the whole globe and past it (longitudes beyond the antimeridian, latitudes past
// the poles), half of them within ten degrees of `_lon0`, where the series alone serve, and the
// points no conversion takes; radians.
std::vector<TGIS_Point3D> GlobePlaces(std::mt19937& _rng, double _lon0) {
  std::uniform_real_distribution<double> lon(-200, 200), lat(-90.5, 90.5), near(-10, 10),
      height(-100, 5000);
  std::vector<TGIS_Point3D> places;
  for (int i = 0; i < 3000; ++i) {
    const double x = i % 2 ? lon(_rng) : _lon0 + near(_rng);
    places.push_back({x * kDeg, lat(_rng) * kDeg, height(_rng), static_cast<double>(i)});
  }
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  for (const auto& [x, y] :
       std::initializer_list<std::pair<double, double>>{{_lon0 + 90, 0},
                                                        {_lon0 - 90, 0},
                                                        {_lon0, 90},
                                                        {_lon0, -90},
                                                        {_lon0 + 180, 0},
                                                        {nan, 10},
                                                        {10, inf},
                                                        {GIS_PROJ_INVALID, GIS_PROJ_INVALID}})
    places.push_back({x * kDeg, y * kDeg, 0, 0});
  return places;
}

// Plane points over the map and far past it (metres).
std::vector<TGIS_Point3D> PlanePoints(std::mt19937& _rng) {
  std::uniform_real_distribution<double> x(-3e7, 3e7), y(-2.5e7, 2.5e7), near(-1e6, 1e6);
  std::vector<TGIS_Point3D> points;
  for (int i = 0; i < 2000; ++i)
    points.push_back({i % 2 ? x(_rng) : 500000 + near(_rng), y(_rng), 0, 0});
  return points;
}

// The array forms give every point what the one-point forms give it, to the bit, with the
// outcome each leaves in Error; a point whose outcome was already set is passed over.
void ExpectArrayAsEachPoint(TGIS_CSProjAbstract& _array_prj, TGIS_CSProjAbstract& _point_prj,
                            const std::vector<TGIS_Point3D>& _points, bool _forward) {
  std::vector<TGIS_Point3D> array = _points;
  std::vector<int> outcomes(array.size(), 0);
  for (std::size_t i = 0; i < outcomes.size(); i += 97) outcomes[i] = 7;  // refused before
  _forward ? _array_prj.Project3D_Array(array, outcomes)
           : _array_prj.Unproject3D_Array(array, outcomes);
  EXPECT_EQ(_array_prj.Error(), outcomes.back());
  for (std::size_t i = 0; i < array.size(); ++i) {
    TGIS_Point3D one = _points[i];
    int outcome = 7;
    if (i % 97 != 0) {
      _forward ? _point_prj.Project3D_Ref(one) : _point_prj.Unproject3D_Ref(one);
      outcome = _point_prj.Error();
    }
    ASSERT_EQ(outcomes[i], outcome) << i << ": " << _points[i].X << " " << _points[i].Y;
    // Bit for bit (NaN compares unequal, so equal bits are asked for).
    ASSERT_EQ(std::memcmp(&array[i], &one, sizeof one), 0)
        << i << ": " << _points[i].X << " " << _points[i].Y << " -> " << array[i].X << " "
        << array[i].Y << " / " << one.X << " " << one.Y;
  }
}

}  // namespace

TEST(TransverseMercator, ArraysGiveEachPointItsOwnAnswer) {
  std::mt19937 rng(SweepSeed());
  const std::initializer_list<std::pair<TGIS_CSProjParameter, double>> grid = {
      {gppCentralMeridian, -2},
      {gppLatitudeOfOrigin, 49},
      {gppScaleFactor, 0.9996012717},
      {gppFalseEasting, 400000},
      {gppFalseNorthing, -100000}};
  struct Case {
    int code, ellipsoid;
    std::initializer_list<std::pair<TGIS_CSProjParameter, double>> params;
    double lon0;
  };
  const Case cases[] = {
      {9807,
       7030,
       {{gppCentralMeridian, 3}, {gppScaleFactor, 0.9996}, {gppFalseEasting, 500000}},
       3},
      {9807, 7001, grid, -2},
      {9808, 7022, {{gppCentralMeridian, 25}, {gppFalseNorthing, 2000}}, 25},
      {9807, 7035, {{gppCentralMeridian, 3}, {gppScaleFactor, 0.9996}}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.code) + " on " + std::to_string(c.ellipsoid));
    auto array = MakeProjection(c.code, c.ellipsoid, c.params);
    auto point = MakeProjection(c.code, c.ellipsoid, c.params);
    const std::vector<TGIS_Point3D> places = GlobePlaces(rng, c.lon0);
    ExpectArrayAsEachPoint(*array, *point, places, true);
    std::vector<TGIS_Point3D> plane = PlanePoints(rng);
    for (TGIS_Point3D p : places) {
      point->Project3D_Ref(p);
      plane.push_back(p);
    }
    ExpectArrayAsEachPoint(*array, *point, plane, false);
  }
  // UTM without a zone takes it from the first point it projects, in an array too.
  auto utm = GisCSProjList()->ByEPSG(810063)->CreateCopy();
  auto utmPoint = GisCSProjList()->ByEPSG(810063)->CreateCopy();
  std::vector<TGIS_Point3D> places = GlobePlaces(rng, 0);
  places[0] = {3 * kDeg, 10 * kDeg, 0, 0};  // refused beforehand: chooses nothing
  places[1] = {std::numeric_limits<double>::quiet_NaN(), 0, 0, 0};  // no place: neither
  places[2] = {100 * kDeg, -50 * kDeg, 0, 0};
  ExpectArrayAsEachPoint(*utm, *utmPoint, places, true);
  EXPECT_EQ(utm->Zone(), -47);
}

// Processors without fused multiply-adds take the plain form of the series: it must answer as the
// fused one (held to PROJ and GeographicLib by the sweeps) to roundings, refuse the same points,
// and give a block's points their own answers too. Where the processor has no fused form both
// are the plain one.
TEST(KrugerTransverseMercator, ThePlainFormAnswersAsTheFusedToRoundings) {
  std::mt19937 rng(SweepSeed());
  // Where the projection takes the series: within 37.2 degrees of the central meridian and of the
  // meridian opposite it.
  std::uniform_real_distribution<double> lam(-37.2, 37.2), phi(-90, 90), near(-8, 8);
  // A nanometre in units of the semi-major axis.
  constexpr double kNanometre = 1e-9 / 6378137;
  for (const double es : {0.00669437999014, 0.0067226700223333, 0.006674372230614}) {
    for (const double phi0 : {0.0, 49 * kDeg, -30 * kDeg}) {
      SCOPED_TRACE(std::to_string(es) + " " + std::to_string(phi0));
      geodesy::KrugerTransverseMercator fused, plain;
      fused.Prepare(es, 0.9996, phi0);
      plain.Prepare(es, 0.9996, phi0, true);
      std::vector<double> lams, phis;
      for (int i = 0; i < 20000; ++i) {
        // The poles, the equator and the central meridian exactly, now and then.
        const double d = i % 3 == 0 ? near(rng) : lam(rng);
        const double l = i % 50 == 0 ? 0 : i % 3 == 2 ? std::copysign(180, d) - d : d;
        const double f = i % 70 == 0 ? 90.0 * (i % 140 == 0 ? 1 : -1) : i % 90 == 0 ? 0 : phi(rng);
        lams.push_back(l * kDeg);
        phis.push_back(f * kDeg);
      }
      std::vector<double> xs, ys;
      for (std::size_t i = 0; i < lams.size(); ++i) {
        TGIS_Point a, b;
        const bool answered = fused.Forward(lams[i], phis[i], a);
        ASSERT_EQ(plain.Forward(lams[i], phis[i], b), answered) << lams[i] << " " << phis[i];
        if (!answered) continue;
        // A unit in the last place of a northing of the far side is 3.7 nm.
        ASSERT_NEAR(b.X, a.X, 8 * kNanometre) << lams[i] << " " << phis[i];
        ASSERT_NEAR(b.Y, a.Y, 8 * kNanometre) << lams[i] << " " << phis[i];
        xs.push_back(b.X);
        ys.push_back(b.Y);
        TGIS_Point c, d;
        ASSERT_EQ(plain.Inverse(b.X, b.Y, d), fused.Inverse(b.X, b.Y, c));
        ASSERT_NEAR(d.X, c.X, 1e-15) << b.X << " " << b.Y;
        ASSERT_NEAR(d.Y, c.Y, 1e-15) << b.X << " " << b.Y;
      }
      // The plain block form gives each point the plain one-point answer to the bit.
      std::vector<double> bx(lams.size()), by(lams.size());
      plain.ForwardNear(lams, phis, bx, by);
      for (std::size_t i = 0; i < lams.size(); ++i) {
        if (std::isnan(bx[i])) continue;
        TGIS_Point one;
        ASSERT_TRUE(plain.Forward(lams[i], phis[i], one));
        ASSERT_EQ(bx[i], one.X);
        ASSERT_EQ(by[i], one.Y);
      }
      std::vector<double> bl(xs.size()), bp(xs.size());
      plain.InverseNear(xs, ys, bl, bp);
      for (std::size_t i = 0; i < xs.size(); ++i) {
        if (std::isnan(bl[i])) continue;
        TGIS_Point one;
        ASSERT_TRUE(plain.Inverse(xs[i], ys[i], one));
        ASSERT_EQ(bl[i], one.X);
        ASSERT_EQ(bp[i], one.Y);
      }
    }
  }
}

TEST(TransverseMercator, Utm31NOriginSidesAndRoundTrip) {
  auto tm = Utm31N();
  const TGIS_Point origin = tm->Project({3 * kDeg, 0});
  EXPECT_EQ(origin.X, 500000);
  EXPECT_EQ(origin.Y, 0);
  EXPECT_GT(tm->Project({4 * kDeg, 40 * kDeg}).X, 500000);
  EXPECT_LT(tm->Project({2 * kDeg, 40 * kDeg}).X, 500000);
  for (double lon : {-0.5, 0.0, 1.5, 3.0, 4.5, 6.5})  // the zone and its overlap
    for (double lat : {-80.0, -45.0, 0.0, 30.0, 60.0, 84.0}) {
      const TGIS_Point xy = tm->Project({lon * kDeg, lat * kDeg});
      const TGIS_Point ll = tm->Unproject(xy);
      ASSERT_EQ(tm->Error(), 0);
      EXPECT_NEAR(ll.X / kDeg, lon, 1e-9) << lon << " " << lat;
      EXPECT_NEAR(ll.Y / kDeg, lat, 1e-9) << lon << " " << lat;
    }
}

TEST(TransverseMercator, LatitudeOfOriginMapsToFalseOrigin) {
  auto tm = MakeProjection(9807, 7001,
                           {{gppLatitudeOfOrigin, 49}, {gppCentralMeridian, -2},
                            {gppFalseEasting, 400000}, {gppFalseNorthing, -100000}});
  const TGIS_Point p = tm->Project({-2 * kDeg, 49 * kDeg});
  EXPECT_NEAR(p.X, 400000, 1e-9);
  EXPECT_NEAR(p.Y, -100000, 1e-9);
}

TEST(TransverseMercator, SphereMatchesClosedForm) {
  // On a sphere of radius R: x = R k0 atanh(cos phi sin lam),
  // y = R k0 (atan2(tan phi, cos lam) - phi0).
  const double R = 6371000, k0 = 0.9996;
  for (double lat0 : {0.0, 30.0, -30.0}) {
    auto tm = MakeProjection(9807, 7035, {{gppScaleFactor, k0}, {gppLatitudeOfOrigin, lat0}});
    for (double lon : {-30.0, 5.0, 60.0})
      for (double lat : {-50.0, -10.0, 10.0, 70.0}) {
        const double lam = lon * kDeg, phi = lat * kDeg;
        const TGIS_Point p = tm->Project({lam, phi});
        EXPECT_NEAR(p.X, R * k0 * std::atanh(std::cos(phi) * std::sin(lam)), 1e-6);
        EXPECT_NEAR(p.Y, R * k0 * (std::atan2(std::tan(phi), std::cos(lam)) - lat0 * kDeg), 1e-6);
        const TGIS_Point ll = tm->Unproject(p);
        EXPECT_NEAR(ll.X, lam, 1e-12) << lat0 << " " << lon << " " << lat;
        EXPECT_NEAR(ll.Y, phi, 1e-12) << lat0 << " " << lon << " " << lat;
      }
  }
}

// On the sphere the equator is the map's axis: its images lie on y = 0 (a half turn up the
// central great circle beyond a quarter turn away), and far places land where GeographicLib's
// TransverseMercatorProj (-s -e 6371000 0 -k 0.9996 -l 3) puts them. PROJ's tmerc puts the
// equator up to 0.38 m off here, so it cannot serve as the reference.
TEST(TransverseMercator, SphereEquatorAndFarPlacesAsGeographicLib) {
  auto tm = MakeProjection(9807, 7035, {{gppCentralMeridian, 3}, {gppScaleFactor, 0.9996}});
  struct Case {
    double lon, lat, x, y;
  };
  const Case cases[] = {
      {-80, 0, -17794848.830173291, 0},
      {30, 45, 2119316.375335266, 5368428.129407127},
      {170, -60, 719338.642310440, -13266923.379570564},
      {-120, 89.9, -9321.862916621, 10009594.072285317},
      {-85, -30, -8373568.178204154, -9619049.963887520},
      // Next to a point of divergence, where the logarithm of (1 + b) / (1 - b) with b within
      // an ulp of 1 put x 2.4 cm off (the formula to 40 digits: ...761043, ...935391).
      {92.9945852284886, 0.0015666390381507966, 63173788.761045873, 1793587.935391827},
  };
  for (const Case& c : cases) {
    const TGIS_Point p = tm->Project({c.lon * kDeg, c.lat * kDeg});
    EXPECT_NEAR(p.X, c.x, 1e-6) << c.lon << " " << c.lat;
    EXPECT_NEAR(p.Y, c.y, 1e-6) << c.lon << " " << c.lat;
    const TGIS_Point ll = tm->Unproject(p);
    EXPECT_NEAR(ll.X, c.lon * kDeg, 1e-12) << c.lon << " " << c.lat;
    EXPECT_NEAR(ll.Y, c.lat * kDeg, 1e-12) << c.lon << " " << c.lat;
  }
  for (double lon = -86; lon <= 92; lon += 0.5) {
    const TGIS_Point p = tm->Project({lon * kDeg, 0});
    EXPECT_EQ(p.Y, 0) << lon;
  }
  // Beyond a quarter turn the equator is half the central great circle up (either sign).
  for (double lon : {100.0, 150.0, -120.0, -177.0}) {
    const TGIS_Point p = tm->Project({lon * kDeg, 0});
    EXPECT_NEAR(std::fabs(p.Y), 20007080.761302166, 1e-6) << lon;
  }
}

// Far from the central meridian, on round the far side of the globe, across the antimeridian and
// the pole, on several ellipsoids, with latitudes of origin and the south-oriented axes. Expected
// values from PROJ 9.1's tmerc (its exact form; +axis=wsu for the south-oriented one), forward
// and inverse of the forward's result.
TEST(TransverseMercator, FarFromTheCentralMeridianAsTheExactForm) {
  struct Case {
    const char* name;
    int code, ellipsoid;
    std::initializer_list<std::pair<TGIS_CSProjParameter, double>> params;
    double lon, lat;    // degrees
    double x, y;        // metres
    double ilon, ilat;  // the inverse of (x, y), degrees
  };
  const std::initializer_list<std::pair<TGIS_CSProjParameter, double>> utm31 = {
      {gppCentralMeridian, 3}, {gppScaleFactor, 0.9996}, {gppFalseEasting, 500000}};
  const std::initializer_list<std::pair<TGIS_CSProjParameter, double>> nztm = {
      {gppCentralMeridian, 173}, {gppScaleFactor, 0.9996}, {gppFalseEasting, 1600000},
      {gppFalseNorthing, 10000000}};
  const Case cases[] = {
      {"20 degrees out", 9807, 7030, utm31, 23, 40, 2212740.643056, 4624280.975760, 23, 40},
      {"30 degrees out", 9807, 7030, utm31, 33, -30, 3458646.329613, -3730073.897082, 33, -30},
      {"45 degrees out", 9807, 7030, utm31, 48, 60, 2861706.624558, 7520788.485097, 48, 60},
      {"across the pole", 9807, 7030, utm31, -177, 60, 500000, 13344518.695679, -177, 60},
      {"the far side", 9807, 7030, utm31, 123, 45, 5050976.864025, 12956725.430274, 123, 45},
      {"NZTM across the antimeridian", 9807, 7019, nztm, -150, -40, 4783586.252670,
       4856911.687457, -150, -40},
      {"NZTM 45 degrees out", 9807, 7019, nztm, -138, 10, 7713137.310223, 11669819.149054, -138,
       10},
      {"UTM 1N", 810063, 7030, {{gppZone, 1}}, -137, 50, 3307253.590529, 6349185.509832, -137,
       50},
      {"UTM 60S across the antimeridian", 810063, 7030, {{gppZone, -60}}, -150, -30,
       3769012.039660, 6174664.125883, -150, -30},
      {"south oriented", 9808, 7030, {{gppCentralMeridian, 29}}, 60, -30, -3062915.863815,
       3761965.903796, 60, -30},
      {"Gauss-Kruger, Bessel, origin 30 S", 810062, 7004,
       {{gppLatitudeOfOrigin, -30}, {gppCentralMeridian, 12}, {gppFalseEasting, 4500000}}, 57, 20,
       9611559.431824, 6340191.413622, 57, 20},
      {"Airy, origin 49 N", 9807, 7001,
       {{gppLatitudeOfOrigin, 49}, {gppCentralMeridian, -2}, {gppScaleFactor, 0.9996012717},
        {gppFalseEasting, 400000}, {gppFalseNorthing, -100000}},
       40, 55, 2984548.229813, 1404870.112369, 40, 55},
  };
  for (const Case& c : cases) {
    auto tm = MakeProjection(c.code, c.ellipsoid, c.params);
    const TGIS_Point xy = tm->Project({c.lon * kDeg, c.lat * kDeg});
    EXPECT_EQ(tm->Error(), 0) << c.name;
    EXPECT_NEAR(xy.X, c.x, 1e-3) << c.name;
    EXPECT_NEAR(xy.Y, c.y, 1e-3) << c.name;
    const TGIS_Point ll = tm->Unproject({c.x, c.y});
    EXPECT_EQ(tm->Error(), 0) << c.name;
    EXPECT_NEAR(ll.X / kDeg, c.ilon, 1e-9) << c.name;
    EXPECT_NEAR(ll.Y / kDeg, c.ilat, 1e-9) << c.name;
  }
}

// Far out near the equator, where Krueger's series part from the map (by 0.34 m 79 degrees out)
// and then run off, places land where GeographicLib's exact TransverseMercatorProj (-l 3 -k
// 0.9996, plus the false easting) puts them, and its plane points come back to its places: past
// the branch point (1 - e) 90 degrees out, where the equator turns north with a finite scale, a
// quarter turn out and beyond, in all four quadrants.
TEST(TransverseMercator, FarOutNearTheEquatorAsGeographicLibsExactMap) {
  auto tm = Utm31N();
  struct Case {
    const char* name;
    double lon, lat, x, y;
  };
  const Case cases[] = {
      {"79 degrees out", 82, 10, 13505134.749315, 4885333.963080},
      {"the branch point", 85.63627282416606, 0, 18880953.132142, 0},
      {"the equator beyond the branch point", 85, 0, 18140474.019372, 0},
      {"a quarter turn out on the equator", 93, 0, 26453592.845414, 9997964.943021},
      {"a quarter turn out, north", 93, 1, 24585264.182038, 9997964.943021},
      {"south and west", -88, -2, -21888918.334506, -11457302.355459},
      {"the far side, south", -89.9, -0.5, -23164402.548410, -15142563.577740},
      {"the far side, north and west", -95, 30, -7677576.695485, 11497425.521070},
      // Places GeographicLib gives plane points (17,500,000, +-3,000,000) and (25,500,000,
      // 9,000,000), to the 1e-11 degree it prints, and its points of those.
      {"from a plane point, north", 85.32467953563, 3.24716763287, 17499999.999998, 3000000},
      {"from a plane point, south", 85.32467953563, -3.24716763287, 17499999.999998, -3000000},
      {"from a plane point, far side", 92.47077228906, 0.46446271459, 25500000.000003,
       8999999.999993},
  };
  for (const Case& c : cases) {
    const TGIS_Point xy = tm->Project({c.lon * kDeg, c.lat * kDeg});
    EXPECT_EQ(tm->Error(), 0) << c.name;
    EXPECT_NEAR(xy.X, c.x, 2e-6) << c.name;
    EXPECT_NEAR(xy.Y, c.y, 2e-6) << c.name;
    const TGIS_Point ll = tm->Unproject({c.x, c.y});
    EXPECT_EQ(tm->Error(), 0) << c.name;
    EXPECT_NEAR(ll.X / kDeg, c.lon, 1e-10) << c.name;
    EXPECT_NEAR(ll.Y / kDeg, c.lat, 1e-10) << c.name;
  }
}

// Plane points no place projects to are refused: those GeographicLib takes to places whose image
// lies elsewhere (the southern sheet continued north past the branch point, beyond the image of
// the meridian a quarter turn out), east or west beyond the map, and northings past the far
// side's, where the plane would repeat the globe.
TEST(TransverseMercator, PlanePointsOffTheMapAreRefused) {
  auto tm = Utm31N();
  for (const TGIS_Point& plane :
       {TGIS_Point{-18400000, 10000}, TGIS_Point{26500000, 9990000}, TGIS_Point{31000000, 0},
        TGIS_Point{500000, 21000000}, TGIS_Point{500000, -30000000}}) {
    const TGIS_Point ll = tm->Unproject(plane);
    EXPECT_EQ(tm->Error(), GIS_PROJ_ERROR_DOMAIN) << plane.X << " " << plane.Y;
    EXPECT_EQ(ll.X, GIS_PROJ_INVALID);
  }
  // The far side's equator ends the map's northings; the poles are reached from any meridian.
  const TGIS_Point far = tm->Project({-177 * kDeg, 0});
  EXPECT_NEAR(far.Y, 0.9996 * 20003931.458625, 1e-3);
  const TGIS_Point back = tm->Unproject(far);
  EXPECT_EQ(tm->Error(), 0);
  EXPECT_NEAR(back.X, -177 * kDeg, 1e-12);
  EXPECT_NEAR(back.Y, 0, 1e-12);
  for (const double lat : {90.0, -90.0}) {
    const TGIS_Point pole = tm->Unproject(tm->Project({-100 * kDeg, lat * kDeg}));
    EXPECT_EQ(tm->Error(), 0) << lat;
    EXPECT_NEAR(pole.Y, lat * kDeg, 1e-12) << lat;
  }
}

TEST(TransverseMercator, PointsThousandsOfEarthRadiiAwayAreRefused) {
  auto tm = Utm31N();
  for (const TGIS_Point far : {TGIS_Point{1e308, 0}, TGIS_Point{500000, 1e20},
                               TGIS_Point{-1e20, 5}, TGIS_Point{500000, -7e9}}) {
    const TGIS_Point ll = tm->Unproject(far);
    EXPECT_EQ(tm->Error(), GIS_PROJ_ERROR_DOMAIN) << far.X << " " << far.Y;
    EXPECT_EQ(ll.X, GIS_PROJ_INVALID);
  }
}

TEST(TransverseMercatorSouthOriented, MirrorsTransverseMercator) {
  const std::initializer_list<std::pair<TGIS_CSProjParameter, double>> params = {
      {gppCentralMeridian, 25}, {gppFalseEasting, 1000}, {gppFalseNorthing, 2000}};
  auto south = MakeProjection(9808, 7030, params);
  auto plain = MakeProjection(9807, 7030, {{gppCentralMeridian, 25}});
  const TGIS_Point origin = south->Project({25 * kDeg, 0});
  EXPECT_NEAR(origin.X, 1000, 1e-9);
  EXPECT_NEAR(origin.Y, 2000, 1e-9);
  EXPECT_EQ(south->FalseEasting(), 1000);  // the stored parameters read back unchanged
  const TGIS_Point p = south->Project({27 * kDeg, -30 * kDeg});
  const TGIS_Point q = plain->Project({27 * kDeg, -30 * kDeg});
  EXPECT_NEAR(p.X, 1000 - q.X, 1e-6);
  EXPECT_NEAR(p.Y, 2000 - q.Y, 1e-6);
  EXPECT_LT(p.X, 1000);
  const TGIS_Point ll = south->Unproject(p);
  EXPECT_NEAR(ll.X / kDeg, 27, 1e-9);
  EXPECT_NEAR(ll.Y / kDeg, -30, 1e-9);
  const TGIS_Point bad = south->Unproject({GIS_PROJ_INVALID, 0});
  EXPECT_EQ(south->Error(), 100);
  EXPECT_EQ(bad.X, GIS_PROJ_INVALID);
}

TEST(UniversalTransverseMercator, ZoneOfPoint) {
  struct Case {
    double lon, lat;
    int zone;
  } cases[] = {
      {2, -50, -31}, {3, 0, 31},     {180, 10, 60},  {-180, 10, 1},
      {-177, 0, 1},  {179.9, -1, -60}, {540, 5, 1}, {-5.9, 0.0, 30},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TGIS_CSProjUniversalTransverseMercator::ZoneOf(c.lon * kDeg, c.lat * kDeg), c.zone)
        << c.lon << " " << c.lat;
}

TEST(UniversalTransverseMercator, PicksZoneFromFirstPointAndKeepsIt) {
  auto utm = GisCSProjList()->ByEPSG(810063)->CreateCopy();
  EXPECT_EQ(utm->Zone(), 0);
  const TGIS_Point inv = utm->Unproject({500000, 0});  // no zone yet: refused
  EXPECT_EQ(utm->Error(), 101);
  EXPECT_EQ(inv.X, GIS_PROJ_INVALID);

  const TGIS_Point p = utm->Project({2 * kDeg, -50 * kDeg});
  EXPECT_EQ(utm->Error(), 0);
  EXPECT_EQ(utm->Zone(), -31);
  auto zone31S = MakeProjection(9807, 7030,
                                {{gppCentralMeridian, 3}, {gppScaleFactor, 0.9996},
                                 {gppFalseEasting, 500000}, {gppFalseNorthing, 10000000}});
  const TGIS_Point q = zone31S->Project({2 * kDeg, -50 * kDeg});
  EXPECT_NEAR(p.X, q.X, 1e-6);
  EXPECT_NEAR(p.Y, q.Y, 1e-6);
  // A far point stays in zone 31S, where it lies 97 degrees from the central meridian (PROJ's
  // utm +zone=31 +south).
  const TGIS_Point far = utm->Project({100 * kDeg, -50 * kDeg});
  EXPECT_EQ(utm->Zone(), -31);
  EXPECT_EQ(utm->Error(), 0);
  EXPECT_NEAR(far.X, 5319881.856238, 1e-3);
  EXPECT_NEAR(far.Y, -648348.729023, 1e-3);
}

TEST(UniversalTransverseMercator, ZoneClampedToSixty) {
  const std::pair<int, int> cases[] = {{75, 60}, {-75, -60}, {60, 60}, {-1, -1}};
  for (const auto& [given, stored] : cases) {
    auto utm = GisCSProjList()->ByEPSG(810063)->CreateCopy();
    utm->SetZone(given);
    utm->Project({0, 0});
    EXPECT_EQ(utm->Zone(), stored) << given;
  }
}
