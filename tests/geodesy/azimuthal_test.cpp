// Edge cases of the azimuthal classes.

#include <gtest/gtest.h>

#include <cmath>

#include "tests/geodesy/projection_test_support.h"

namespace {

constexpr int kWgs84 = 7030;
constexpr int kSphere = 7035;
constexpr double kR = 6371000;

}  // namespace

// The polar aspect maps the whole globe but the other pole: the southern hemisphere lies beyond
// the equator's circle, each parallel on its own circle, not on the equator.
TEST(LambertAzimuthalEqualArea, NorthPolarSphereMapsTheSouthWhereItLies) {
  auto laea = MakeProjection(9821, kSphere, {{gppLatitudeOfOrigin, 90}});
  const TGIS_Point p = laea->Project({0, 45 * kDeg});
  EXPECT_NEAR(p.X, 0, 1e-6);
  EXPECT_NEAR(p.Y, -2 * std::sin(22.5 * kDeg) * kR, 1e-6);
  const TGIS_Point south = laea->Project({0, -20 * kDeg});
  EXPECT_EQ(laea->Error(), 0);
  EXPECT_NEAR(south.Y, -2 * std::sin(55 * kDeg) * kR, 1e-6);
  laea->Project({0, -90 * kDeg});
  EXPECT_EQ(laea->Error(), GIS_PROJ_ERROR_DOMAIN);
}

TEST(LambertAzimuthalEqualArea, PointsBeyondTheDiscFail) {
  // The whole earth fits in a disc of radius 2 (in units of the authalic radius): beyond it
  // there is no position, on the sphere or the ellipsoid.
  for (int ellipsoid : {kSphere, kWgs84}) {
    auto laea =
        MakeProjection(9821, ellipsoid, {{gppLatitudeOfOrigin, 52}, {gppCentralMeridian, 10}});
    const TGIS_Point far = laea->Unproject({2.1 * kR, 0});
    EXPECT_EQ(laea->Error(), GIS_PROJ_ERROR_DOMAIN) << ellipsoid;
    EXPECT_EQ(far.X, GIS_PROJ_INVALID) << ellipsoid;
    const TGIS_Point centre = laea->Unproject({0, 0});
    EXPECT_EQ(laea->Error(), 0) << ellipsoid;
    EXPECT_NEAR(centre.X, 10 * kDeg, 1e-12) << ellipsoid;
    EXPECT_NEAR(centre.Y, 52 * kDeg, 1e-12) << ellipsoid;
  }
}

// The oblique ellipsoidal form maps the whole globe but the point opposite its centre: LAEA
// Europe (EPSG 3035) places the far south and the far hemisphere where PROJ does (cs2cs
// EPSG:4326 EPSG:3035), no longer on the extent's edge, and refuses only the antipode.
TEST(LambertAzimuthalEqualArea, ObliqueEllipsoidMapsAllButTheAntipode) {
  constexpr int kGrs80 = 7019;
  auto laea = MakeProjection(9820, kGrs80,
                             {{gppLatitudeOfOrigin, 52},
                              {gppCentralMeridian, 10},
                              {gppFalseEasting, 4321000},
                              {gppFalseNorthing, 3210000}});
  const struct {
    double lon, lat, x, y, tolerance;
  } cases[] = {
      {10, 52, 4321000, 3210000, 1e-6},
      {10, -38, 4321000, -5776544.7884, 1e-3},
      {10, -50, 4321000, -6670618.4757, 1e-3},
      {10, -80, 4321000, -8417829.4708, 1e-3},
      {100, -60, 12321319.9328, -5299450.3608, 1e-3},
      {-100, -89, 3996777.5189, -8835876.5969, 1e-3},
      {-160, 10, 2217559.1109, 13898007.3774, 1e-3},
      // A hundredth of a degree from the antipode, where the scale is some ten thousand.
      {-170, -51.99, 4321000, 15946596.2513, 0.05},
  };
  for (const auto& c : cases) {
    const TGIS_Point p = laea->Project({c.lon * kDeg, c.lat * kDeg});
    EXPECT_EQ(laea->Error(), 0) << c.lon << " " << c.lat;
    EXPECT_NEAR(p.X, c.x, c.tolerance) << c.lon << " " << c.lat;
    EXPECT_NEAR(p.Y, c.y, c.tolerance) << c.lon << " " << c.lat;
  }
  const TGIS_Point antipode = laea->Project({-170 * kDeg, -52 * kDeg});
  EXPECT_EQ(laea->Error(), GIS_PROJ_ERROR_DOMAIN);
  EXPECT_EQ(antipode.X, GIS_PROJ_INVALID);
}

// Polar ellipsoidal forms map the whole globe but the other pole, the other hemisphere beyond
// the equator's circle where PROJ puts it (cs2cs +proj=laea +lat_0=90 +lon_0=180 +ellps=WGS84,
// as EPSG 3571, and +lat_0=-90 +lon_0=0), and refuse only the other pole.
TEST(LambertAzimuthalEqualArea, PolarEllipsoidMapsAllButTheOtherPole) {
  const struct {
    double lat0, lon0, lon, lat, x, y;
  } cases[] = {
      {90, 180, 170, -20, -1811565.9237, -10273900.8884},
      {90, 180, -100, -60, 12117699.2278, -2136677.3180},
      {90, 180, 30, -89, -6370762.4111, 11034484.1790},
      {90, 180, 10, -89.99, -2212627.5652, 12548434.4843},
      {-90, 0, 30, 20, 5216196.1850, 9034716.8146},
      {-90, 0, -60, 89, -11034484.1790, 6370762.4111},
  };
  for (const auto& c : cases) {
    auto laea = MakeProjection(9820, kWgs84,
                               {{gppLatitudeOfOrigin, c.lat0}, {gppCentralMeridian, c.lon0}});
    const TGIS_Point p = laea->Project({c.lon * kDeg, c.lat * kDeg});
    EXPECT_EQ(laea->Error(), 0) << c.lat0 << ": " << c.lon << " " << c.lat;
    EXPECT_NEAR(p.X, c.x, 1e-3) << c.lat0 << ": " << c.lon << " " << c.lat;
    EXPECT_NEAR(p.Y, c.y, 1e-3) << c.lat0 << ": " << c.lon << " " << c.lat;
    const TGIS_Point back = laea->Unproject(p);
    EXPECT_NEAR(back.X, c.lon * kDeg, 1e-9) << c.lat0 << ": " << c.lon << " " << c.lat;
    EXPECT_NEAR(back.Y, c.lat * kDeg, 1e-9) << c.lat0 << ": " << c.lon << " " << c.lat;
    const TGIS_Point other = laea->Project({0, -c.lat0 * kDeg});
    EXPECT_EQ(laea->Error(), GIS_PROJ_ERROR_DOMAIN) << c.lat0;
    EXPECT_EQ(other.X, GIS_PROJ_INVALID) << c.lat0;
  }
}

// The oblique ellipsoidal inverse far from the centre: the latitude solved from the authalic q to
// the last digit (the short series alone, as PROJ takes it, is a millimetre off here). Expected
// places are the exact inverse, solved in 40 digits.
TEST(LambertAzimuthalEqualArea, ObliqueEllipsoidInverseIsExactFarFromTheCentre) {
  auto laea = MakeProjection(9820, 7019,
                             {{gppLatitudeOfOrigin, 52},
                              {gppCentralMeridian, 10},
                              {gppFalseEasting, 4321000},
                              {gppFalseNorthing, 3210000}});
  const struct {
    double x, y, lon, lat;
  } cases[] = {
      {569453.848501787987, 2310907.064887801185, -32.597313733266237, 34.139398458573594},
      {2003946.143927263562, 1346053.933398300083, -14.545999912688663, 31.802047924440936},
      {12321319.9328, -5299450.3608, 99.999999999901995, -59.999999999876036},
  };
  for (const auto& c : cases) {
    const TGIS_Point p = laea->Unproject({c.x, c.y});
    EXPECT_EQ(laea->Error(), 0) << c.x << " " << c.y;
    // 1e-13 radian: well under a micrometre.
    EXPECT_NEAR(p.X, c.lon * kDeg, 1e-13) << c.x << " " << c.y;
    EXPECT_NEAR(p.Y, c.lat * kDeg, 1e-13) << c.x << " " << c.y;
  }
}

TEST(AzimuthalEquidistant, EquatorialSphereProjectsBeyondItsExtentWhereItLies) {
  // The extent ends 89.99 degrees from the centre; a point beyond it keeps its distance.
  auto aeqd = MakeProjection(810003, kSphere, {});
  const TGIS_Point p = aeqd->Project({100 * kDeg, 0});
  EXPECT_EQ(aeqd->Error(), 0);
  EXPECT_NEAR(p.X, 100 * kDeg * kR, 1e-6);
  EXPECT_NEAR(p.Y, 0, 1e-6);
  // The antipode has no direction from the centre.
  aeqd->Project({180 * kDeg, 0});
  EXPECT_EQ(aeqd->Error(), GIS_PROJ_ERROR_DOMAIN);
}

TEST(AzimuthalEquidistant, ObliqueEllipsoidFollowsTheGeodesic) {
  // The centre is the false origin; elsewhere PROJ's geodesic distance and azimuth
  // ("+proj=aeqd +lat_0=40 +lon_0=-100 +ellps=WGS84"), also 60 degrees away.
  auto aeqd = MakeProjection(810003, kWgs84,
                             {{gppLatitudeOfOrigin, 40},
                              {gppCentralMeridian, -100},
                              {gppFalseEasting, 10},
                              {gppFalseNorthing, 20}});
  const TGIS_Point centre = aeqd->Project({-100 * kDeg, 40 * kDeg});
  EXPECT_DOUBLE_EQ(centre.X, 10);
  EXPECT_DOUBLE_EQ(centre.Y, 20);
  struct Case {
    double lon, lat, x, y;
  } cases[] = {{-99, 40.5, 84767.0385, 55996.8721}, {-40, 40, 4707151.0178, 1747270.9393}};
  for (const auto& c : cases) {
    const TGIS_Point p = aeqd->Project({c.lon * kDeg, c.lat * kDeg});
    EXPECT_NEAR(p.X - 10, c.x, 1e-3) << c.lon;
    EXPECT_NEAR(p.Y - 20, c.y, 1e-3) << c.lon;
    const TGIS_Point back = aeqd->Unproject(p);
    EXPECT_NEAR(back.X / kDeg, c.lon, 1e-10) << c.lon;
    EXPECT_NEAR(back.Y / kDeg, c.lat, 1e-10) << c.lon;
  }
}

TEST(AzimuthalEquidistant, ObliqueExtentFollowsTheCentralMeridian) {
  auto aeqd =
      MakeProjection(810003, kSphere, {{gppLatitudeOfOrigin, 40}, {gppCentralMeridian, 150}});
  const TGIS_Point centre = aeqd->Project({150 * kDeg, 40 * kDeg});
  EXPECT_EQ(aeqd->Error(), 0);
  EXPECT_NEAR(centre.X, 0, 1e-6);
  EXPECT_NEAR(centre.Y, 0, 1e-6);
}

TEST(Gnomonic, ReachesTheHorizonAndRefusesWhatLiesBeyond) {
  // 80.8 degrees from the centre, beyond the corner of the extent: projected where it lies.
  auto gnom = MakeProjection(810028, kSphere, {{gppLatitudeOfOrigin, 45}});
  const TGIS_Point near = gnom->Project({59.99 * kDeg, -14.99 * kDeg});
  EXPECT_EQ(gnom->Error(), 0);
  const TGIS_Point back = gnom->Unproject(near);
  EXPECT_NEAR(back.X / kDeg, 59.99, 1e-9);
  EXPECT_NEAR(back.Y / kDeg, -14.99, 1e-9);
  // 95 degrees from the centre: beyond the horizon.
  const TGIS_Point beyond = gnom->Project({0, -50 * kDeg});
  EXPECT_EQ(gnom->Error(), GIS_PROJ_ERROR_DOMAIN);
  EXPECT_EQ(beyond.X, GIS_PROJ_INVALID);
}

TEST(Airy, ForwardOnlyOverTheWholeWorld) {
  auto airy = MakeProjection(810004, kSphere, {{gppCentralMeridian, 20}});
  const TGIS_Point p = airy->Project({60 * kDeg, 30 * kDeg});
  EXPECT_EQ(airy->Error(), 0);
  EXPECT_GT(p.X, 0);
  EXPECT_GT(p.Y, 0);
  const TGIS_Point back = airy->Unproject(p);
  EXPECT_EQ(airy->Error(), GIS_PROJ_ERROR_DOMAIN);
  EXPECT_EQ(back.X, GIS_PROJ_INVALID);
}
