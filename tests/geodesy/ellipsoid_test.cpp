#include "geodesy/ellipsoid.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <numbers>
#include <random>
#include <vector>

#include "foundation/exception.h"
#include "geodesy/prime_meridian.h"
#include <unistd.h>

#include "tests/support/sweep_seed.h"

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kDeg = kPi / 180;

const TGIS_CSEllipsoid& wgs84() { return *GisCSEllipsoidList()->ByEPSG(7030); }

TEST(Ellipsoid, DerivedValuesOfWgs84) {
  const TGIS_CSEllipsoid& e = wgs84();
  EXPECT_EQ(e.WKT(), "WGS_1984");
  EXPECT_NEAR(e.SemiMinor(), 6356752.314245, 1e-6);
  EXPECT_NEAR(e.EcntrMajor(), 0.00669437999014, 1e-14);
  EXPECT_NEAR(e.EcntrMinor(), 0.00673949674228, 1e-14);
  EXPECT_NEAR(e.Flattering(), 1 / 298.257223563, 1e-18);
  const TGIS_CSEllipsoid& sphere = *GisCSEllipsoidList()->ByEPSG(7035);
  EXPECT_EQ(sphere.Flattering(), 0);
  EXPECT_EQ(sphere.SemiMinor(), 6371000.0);
  EXPECT_EQ(sphere.EcntrMajor(), 0);
  // Code 0 keeps only the semi-major axis.
  const TGIS_CSEllipsoid bare(0, "Bare", 6378137.0, 298.257223563);
  EXPECT_EQ(bare.SemiMajor(), 6378137.0);
  EXPECT_EQ(bare.InverseFlattering(), 0);
}

// Geocentric coordinates from PROJ: cct -d 6 +proj=cart +ellps=WGS84.
TEST(Ellipsoid, GeodeticAndGeocentricAgreeWithAnIndependentReference) {
  const struct {
    double lonDeg, latDeg, h;
    double x, y, z;
  } cases[] = {
      {3, 52, 0, 3929567.740114, 205939.918802, 5002803.345483},
      {-120, -33.3, 8848, -2671837.866830, -4627758.934936, -3486673.189554},
      {45, 89.999, -100, 78.978336, 78.978336, 6356652.313270},
      {10, 0, 100000, 6379719.542675, 1124916.684727, 0},
  };
  const TGIS_CSEllipsoid& e = wgs84();
  for (const auto& c : cases) {
    const TGIS_Point3D xyz = e.ToGeocentric({c.lonDeg * kDeg, c.latDeg * kDeg, c.h, 7});
    EXPECT_NEAR(xyz.X, c.x, 1e-6);
    EXPECT_NEAR(xyz.Y, c.y, 1e-6);
    EXPECT_NEAR(xyz.Z, c.z, 1e-6);
    EXPECT_EQ(xyz.M, 7);
    // The reverse is exact, well inside a micrometre.
    const TGIS_Point3D llh = e.ToGeodetic({c.x, c.y, c.z, 0});
    EXPECT_NEAR(llh.X, c.lonDeg * kDeg, 1e-12) << c.latDeg;
    EXPECT_NEAR(llh.Y, c.latDeg * kDeg, 1e-12) << c.latDeg;
    EXPECT_NEAR(llh.Z, c.h, 2e-6) << c.latDeg;
  }
}

TEST(Ellipsoid, RoundTripIsExactAtAnyLatitudeAndHeight) {
  for (const int ellipsoid : {7030, 7022, 7001, 7035}) {
    const TGIS_CSEllipsoid& e = *GisCSEllipsoidList()->ByEPSG(ellipsoid);
    for (double lat = -89.9; lat <= 89.9; lat += 7.3)
      for (const double h : {-5000.0, 0.0, 1234.567, 400000.0, 20200000.0}) {
        TGIS_Point3D p{-171.4 * kDeg, lat * kDeg, h, 0};
        e.ToGeocentric_Ref(p);
        e.ToGeodetic_Ref(p);
        EXPECT_NEAR(p.X, -171.4 * kDeg, 1e-13);
        EXPECT_NEAR(p.Y, lat * kDeg, 1e-13) << ellipsoid << " " << lat << " " << h;
        EXPECT_NEAR(p.Z, h, 1e-6) << ellipsoid << " " << lat << " " << h;
      }
  }
}

// GeographicLib's CartConvert -r over the earth-centred points given (WGS 84): latitude,
// longitude (degrees) and height for each, or nothing when the tool is absent.
std::vector<TGIS_Point3D> cartConvertReverse(const std::vector<TGIS_Point3D>& _xyz) {
  char name[] = "/tmp/ellipsoid_cartconvert_XXXXXX";
  const int fd = mkstemp(name);
  if (fd < 0) return {};
  std::string input;
  for (const TGIS_Point3D& p : _xyz) {
    char line[128];
    std::snprintf(line, sizeof line, "%.17g %.17g %.17g\n", p.X, p.Y, p.Z);
    input += line;
  }
  const bool written = write(fd, input.data(), input.size()) == static_cast<ssize_t>(input.size());
  close(fd);
  std::vector<TGIS_Point3D> answers;
  if (written) {
    const std::string command = std::string("CartConvert -r -p 12 < ") + name + " 2>/dev/null";
    if (FILE* pipe = popen(command.c_str(), "r")) {
      double lat, lon, h;
      while (std::fscanf(pipe, "%lf %lf %lf", &lat, &lon, &h) == 3) answers.push_back({lon, lat, h});
      if (pclose(pipe) != 0) answers.clear();
    }
  }
  std::remove(name);
  if (answers.size() != _xyz.size()) answers.clear();
  return answers;
}

// The geodetic inverse over the whole globe and heights from 10 km deep to 100 km up (the
// iteration may end after one step there), poles, equator and antimeridian included, against
// GeographicLib: within 6e-9 m on the ground and in height, some six roundings of an
// earth-centred coordinate (9.3e-10 m): the two programs' own roundings part them by up to 3e-9 m
// on the ground and 5e-9 m in height, while the error a single step may leave stays below
// 2e-10 m.
TEST(Ellipsoid, GeodeticAgreesWithCartConvertFromTheDeepToTheUpperAir) {
  std::mt19937 rng(SweepSeed());
  std::uniform_real_distribution<double> lon(-180, 180), lat(-90, 90), height(-10000, 100000),
      low(-200, 3000);
  std::vector<TGIS_Point3D> places;
  for (const double la : {-90.0, -89.9999, -45.0, -1e-7, 0.0, 1e-7, 30.0, 89.9999, 90.0})
    for (const double lo : {-180.0, -90.0, 0.0, 3.0, 180.0})
      for (const double h : {-10000.0, 0.0, 150.0, 10000.0, 100000.0})
        places.push_back({lo, la, h, 0});
  for (int i = 0; i < 3000; ++i)
    places.push_back({lon(rng), lat(rng), i % 2 ? height(rng) : low(rng), 0});
  const TGIS_CSEllipsoid& e = wgs84();
  std::vector<TGIS_Point3D> xyz;
  for (const TGIS_Point3D& p : places) {
    TGIS_Point3D c{p.X * kDeg, p.Y * kDeg, p.Z, 0};
    e.ToGeocentric_Ref(c);
    xyz.push_back(c);
  }
  const std::vector<TGIS_Point3D> expected = cartConvertReverse(xyz);
  if (expected.empty()) GTEST_SKIP() << "CartConvert is not available";
  const double metresPerRadian = e.SemiMajor();
  for (std::size_t i = 0; i < xyz.size(); ++i) {
    TGIS_Point3D got = xyz[i];
    e.ToGeodetic_Ref(got);
    const double dlat = (got.Y - expected[i].Y * kDeg) * metresPerRadian;
    double dlon = std::remainder(got.X - expected[i].X * kDeg, 2 * kPi);
    dlon *= metresPerRadian * std::cos(expected[i].Y * kDeg);
    EXPECT_LT(std::hypot(dlat, dlon), 6e-9)
        << places[i].X << " " << places[i].Y << " " << places[i].Z;
    EXPECT_NEAR(got.Z, expected[i].Z, 6e-9)
        << places[i].X << " " << places[i].Y << " " << places[i].Z;
  }
}

TEST(Ellipsoid, PolesCentreAndClampedInput) {
  const TGIS_CSEllipsoid& e = wgs84();
  const TGIS_Point3D equator = e.ToGeocentric({0, 0, 0, 0});
  EXPECT_EQ(equator.X, 6378137.0);
  EXPECT_NEAR(equator.Y, 0, 1e-9);
  EXPECT_NEAR(equator.Z, 0, 1e-9);
  const TGIS_Point3D back = e.ToGeodetic(equator);
  EXPECT_NEAR(back.X, 0, 1e-15);
  EXPECT_NEAR(back.Y, 0, 1e-15);
  EXPECT_NEAR(back.Z, 0, 1e-9);

  const struct {
    TGIS_Point3D xyz;
    double lon, lat, h;
  } axis[] = {
      {{0, 0, e.SemiMinor(), 0}, 0, kPi / 2, 0},
      {{0, 0, -e.SemiMinor() - 10, 0}, 0, -kPi / 2, 10},
      {{0, 0, 0, 0}, 0, kPi / 2, -e.SemiMinor()},
      {{0, 5, 0, 0}, kPi / 2, 0, 5 - e.SemiMajor()},
  };
  for (const auto& c : axis) {
    const TGIS_Point3D p = e.ToGeodetic(c.xyz);
    EXPECT_NEAR(p.X, c.lon, 1e-15);
    EXPECT_NEAR(p.Y, c.lat, 1e-15);
    EXPECT_NEAR(p.Z, c.h, 1e-6);
  }

  TGIS_Point3D beyond{4, 1.6, 0, 0};
  e.ToGeocentric_Ref(beyond);
  TGIS_Point3D pole{0, kPi / 2, 0, 0};
  e.ToGeocentric_Ref(pole);
  EXPECT_NEAR(beyond.X, pole.X, 1e-9);
  EXPECT_NEAR(beyond.Z, pole.Z, 1e-9);
}

// Many points at once give each point what it gives alone, to the bit: earth-centred points at
// every height from the centre to past the geostationary orbit, on the polar axis, inside the
// evolute, and no points at all.
TEST(Ellipsoid, GeodeticOfManyPointsIsEachPointsOwn) {
  std::mt19937 rng(SweepSeed());
  std::uniform_real_distribution<double> unit(-1, 1), scale(0, 1);
  const double nan = std::nan("");
  for (int code : {7030, 7022, 7001}) {
    const TGIS_CSEllipsoid* e = GisCSEllipsoidList()->ByEPSG(code);
    ASSERT_NE(e, nullptr);
    std::vector<TGIS_Point3D> points;
    for (int i = 0; i < 3000; ++i) {
      // Radii spread over eight orders of magnitude: 1 m to 40,000 km from the centre.
      const double r = std::pow(10.0, 8 * scale(rng)) * 0.4;
      points.push_back({r * unit(rng), r * unit(rng), r * unit(rng), static_cast<double>(i)});
    }
    for (const TGIS_Point3D& p : std::initializer_list<TGIS_Point3D>{
             {0, 0, 0, 0}, {0, 0, -6356000, 0}, {0, 0, 7e6, 0}, {1e-9, 0, 6e6, 0},
             {100, 0, 1000, 0}, {6378137, 0, 0, 0}, {nan, 0, 0, 0}, {0, 1e300, 0, 0}})
      points.push_back(p);
    std::vector<TGIS_Point3D> many = points;
    e->ToGeodetic_Array(many);
    for (std::size_t i = 0; i < points.size(); ++i) {
      TGIS_Point3D one = points[i];
      e->ToGeodetic_Ref(one);
      ASSERT_EQ(std::memcmp(&one, &many[i], sizeof one), 0)
          << code << " " << points[i].X << " " << points[i].Y << " " << points[i].Z;
    }
  }
}

TEST(Ellipsoid, DistanceIsTheGeodesicsOnEitherSideOfTheEquator) {
  // GeodSolve -i on WGS 84 (lon lat in degrees, metres); each line also mirrored across the
  // equator, which must measure the same to the bit.
  const struct {
    double lon1, lat1, lon2, lat2, metres;
  } cases[] = {
      {0, -45, 179, -45, 10033556.643272},
      {0, -45, 170, -45, 9985557.678049},
      {0, -30, 100, -30, 9260333.396727},
      {18.4, -33.9, 115.8, -32, 8710764.398107},        // Cape Town to Perth
      {174.76, -36.85, -70.67, -33.45, 9690730.300284},  // Auckland to Santiago
      {0, 0, 179.5, 0.5, 19936288.578965},               // nearly antipodal
      {10, 40, -169.9, -40.05, 19997571.390613},
      {0, -90, 77, 90, 20003931.458625},                 // pole to pole
      {179.5, 10, -179.5, 10.2, 111815.698896},          // across the antimeridian
      {0, 0, 179.7, 0, 19995624.889961},                 // on the equator, over a pole's side
      {0, 0, 179.1, 0, 19937320.801075},                 // along the equator
      {10, 20, 10, -60, 8866439.073662},                 // along a meridian
      {0, 90, 45, 30, 6681852.331372},
      {-120, -89.9999, 60, -10, 8896122.065476},
  };
  const TGIS_CSEllipsoid& e = wgs84();
  for (const auto& c : cases) {
    const TGIS_Point a{c.lon1 * kDeg, c.lat1 * kDeg}, b{c.lon2 * kDeg, c.lat2 * kDeg};
    EXPECT_NEAR(e.Distance(a, b), c.metres, 1e-3) << c.lon1 << " " << c.lat1;
    EXPECT_EQ(e.Distance(a, b), e.Distance({a.X, -a.Y}, {b.X, -b.Y})) << c.lon1 << " " << c.lat1;
    EXPECT_NEAR(e.Distance(b, a), c.metres, 1e-3) << c.lon1 << " " << c.lat1;
  }
  // A point to itself, anywhere.
  for (const TGIS_Point p : {TGIS_Point{0.3, 0.7}, TGIS_Point{-2.1, -0.9}, TGIS_Point{kPi, -0.5},
                             TGIS_Point{-kPi, 0}, TGIS_Point{1, kPi / 2}, TGIS_Point{1, -kPi / 2},
                             TGIS_Point{2.5, -1.2}})
    EXPECT_EQ(e.Distance(p, p), 0) << p.X << " " << p.Y;
  EXPECT_EQ(e.Distance({kPi, 0.2}, {-kPi, 0.2}), 0);
  // On the equator within the sphere's reach the geodesic is the equator: a times the angle.
  EXPECT_NEAR(e.Distance({0, 0}, {kPi / 2, 0}), 6378137.0 * kPi / 2, 1e-6);
  // The sphere of 6,371,000 m: the great circle.
  const TGIS_CSEllipsoid& sphere = *GisCSEllipsoidList()->ByEPSG(7035);
  const double central =
      std::acos(std::sin(-0.5) * std::sin(-0.4) + std::cos(-0.5) * std::cos(-0.4) * std::cos(2));
  EXPECT_NEAR(sphere.Distance({0, -0.5}, {2, -0.4}), 6371000 * central, 1e-6);
}

TEST(EllipsoidList, RowsAliasesAndFindOrCreate) {
  TGIS_CSEllipsoidList* list = GisCSEllipsoidList();
  const struct {
    int code;
    int found;
  } byCode[] = {{7003, 7050}, {7023, 7050}, {1024, 7019}, {7031, 7030}, {905005, 905005}};
  for (const auto& c : byCode) EXPECT_EQ(list->ByEPSG(c.code)->EPSG(), c.found) << c.code;
  const struct {
    const char* name;
    int found;
  } byName[] = {{"ANS", 7050},           {"Clarke_1880_Cape", 7013}, {"wgs 84", 7030},
                {"International_1979", 7019}, {"Hayford 1909", 7022}, {"GRS_1967_SAD69", 7050}};
  for (const auto& c : byName) EXPECT_EQ(list->ByWKT(c.name)->EPSG(), c.found) << c.name;
  // The list keeps items turned into aliases in place.
  EXPECT_EQ(list->getEllipsoid(0)->EPSG(), 1024);
  EXPECT_EQ(list->getEllipsoid(0)->MasterEPSG(), 7019);

  EXPECT_EQ(list->Prepare(0, "Foo", 6378137.0004, 298.257223563)->EPSG(), 7019);
  EXPECT_EQ(list->Prepare(0, "WGS 84", 6378137.0004, 298.257223563)->EPSG(), 7030);
  EXPECT_EQ(list->Prepare(0, "", 6371000, 0)->EPSG(), 7035);
  // An inverse flattening of 1 leaves no semi-minor axis (GDAL refuses it too), and a tiny one
  // is no sphere though it lies within the sphere's tolerance.
  EXPECT_THROW(list->Prepare(0, "", 6371000, 1), EGIS_Exception);
  EXPECT_THROW(list->Prepare(0, "", 6371000, 1e-300), EGIS_Exception);

  // Unnamed, it is "Custom_Spheroid"; when another test of the executable made one first, the
  // name takes the first free suffix.
  const bool nameTaken = list->ByWKT("Custom_Spheroid") != nullptr;
  TGIS_CSEllipsoid* custom = list->Prepare(0, "", 6378000, 0);
  if (nameTaken) {
    EXPECT_THAT(custom->WKT(), testing::MatchesRegex("Custom_Spheroid_[0-9]+"));
    EXPECT_EQ(list->ByWKT(custom->WKT()), custom);
  } else {
    EXPECT_EQ(custom->WKT(), "Custom_Spheroid");
  }
  EXPECT_EQ(custom->InverseFlattering(), 0);
  EXPECT_EQ(list->Prepare(0, "", 6378000, 0), custom);
}

TEST(PrimeMeridians, RowsAndFindOrCreate) {
  TGIS_CSPrimeMeridianList* list = GisCSPrimeMeridianList();
  EXPECT_EQ(list->Count(), 14);
  EXPECT_NEAR(list->ByEPSG(8903)->Longitude(), 2.33722917 * kDeg, 1e-15);
  EXPECT_NEAR(list->ByWKT("Ferro")->Longitude(), -17.6666666666666 * kDeg, 1e-15);
  // The Paris meridian of the French triangulation is 0.075 seconds west of the other.
  EXPECT_NEAR(list->ByEPSG(8914)->Longitude(), 2.3372083333333333 * kDeg, 1e-15);
  EXPECT_EQ(list->ByWKT("Paris RGS")->EPSG(), 8914);
  EXPECT_NEAR(list->ByEPSG(8905)->Longitude(), -3.687375 * kDeg, 1e-15);
  EXPECT_EQ(list->Prepare(0, "Ferro?", -17.6666666666666 * kDeg)->EPSG(), 8909);
  TGIS_CSPrimeMeridian* custom = list->Prepare(0, "", 0.25);
  EXPECT_EQ(custom->WKT(), "Custom_Meridian");
  EXPECT_EQ(list->Prepare(0, "", 0.25 + 1e-11), custom);
}

}  // namespace
