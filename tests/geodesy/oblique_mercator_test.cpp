// Edge cases of the Hotine and Swiss oblique Mercator classes.

#include <gtest/gtest.h>

#include <cmath>

#include "tests/geodesy/projection_test_support.h"

namespace {

constexpr int kBessel = 7004;
constexpr int kSphere = 7035;

}  // namespace

TEST(SwissObliqueMercator, CentreIsTheFalseOriginAndSphereWorks) {
  auto swiss = MakeProjection(9814, kBessel, {});
  const TGIS_Point centre{7.4395375 * kDeg, 46.952191667 * kDeg};
  const TGIS_Point xy = swiss->Project(centre);
  EXPECT_NEAR(xy.X, 600000, 1e-6);
  EXPECT_NEAR(xy.Y, 200000, 1e-6);
  const TGIS_Point back = swiss->Unproject(xy);
  EXPECT_NEAR(back.X, centre.X, 1e-12);
  EXPECT_NEAR(back.Y, centre.Y, 1e-12);

  // On a sphere the class is the spherical oblique Mercator; reference from PROJ somerc +R.
  auto sphere = MakeProjection(9814, kSphere, {});
  const TGIS_Point s = sphere->Project({8 * kDeg, 47 * kDeg});
  EXPECT_EQ(sphere->Error(), 0);
  EXPECT_NEAR(s.X, 642502.1909, 1e-3);
  EXPECT_NEAR(s.Y, 205467.9577, 1e-3);
  const TGIS_Point sb = sphere->Unproject(s);
  EXPECT_NEAR(sb.X / kDeg, 8, 1e-9);
  EXPECT_NEAR(sb.Y / kDeg, 47, 1e-9);
}

TEST(HotineObliqueMercator, NaturalOriginAtRightAnglesIsSwiss) {
  auto swiss = MakeProjection(9814, kBessel,
                              {{gppLongitudeOfCenter, 8},
                               {gppLatitudeOfCenter, 46},
                               {gppFalseEasting, 0},
                               {gppFalseNorthing, 0}});
  const TGIS_Point p{9 * kDeg, 47 * kDeg};
  const TGIS_Point want = swiss->Project(p);
  auto at90 = MakeProjection(9812, kBessel,
                             {{gppLongitudeOfCenter, 8},
                              {gppLatitudeOfCenter, 46},
                              {gppAzimuth, 90},
                              {gppXYPlaneRotation, 90}});
  const TGIS_Point got = at90->Project(p);
  EXPECT_DOUBLE_EQ(got.X, want.X);
  EXPECT_DOUBLE_EQ(got.Y, want.Y);
  // Just off 90 degrees the general formulas run; counted from the centre they come close.
  auto near90 = MakeProjection(9815, kBessel,
                               {{gppLongitudeOfCenter, 8},
                                {gppLatitudeOfCenter, 46},
                                {gppAzimuth, 89.9},
                                {gppXYPlaneRotation, 89.9}});
  const TGIS_Point off = near90->Project(p);
  EXPECT_EQ(near90->Error(), 0);
  EXPECT_NE(off.X, want.X);
  EXPECT_NEAR(off.X, want.X, 500);
  EXPECT_NEAR(off.Y, want.Y, 500);
}

TEST(HotineObliqueMercator, AzimuthCentreReducesTheAzimuthToRightAngles) {
  auto east = MakeProjection(810132, kBessel,
                             {{gppLatitudeOfCenter, 46},
                              {gppAzimuth, 30},
                              {gppFalseEasting, 100},
                              {gppFalseNorthing, 200}});
  EXPECT_DOUBLE_EQ(east->Azimuth(), 90 * kDeg);
  auto west = MakeProjection(810132, kBessel,
                             {{gppLatitudeOfCenter, 46},
                              {gppAzimuth, -30},
                              {gppFalseEasting, 100},
                              {gppFalseNorthing, 200}});
  EXPECT_DOUBLE_EQ(west->Azimuth(), -90 * kDeg);
  // A central line running west is the same line with its grid turned half round.
  const TGIS_Point p{0.01, 46.5 * kDeg};
  const TGIS_Point e = east->Project(p), w = west->Project(p);
  EXPECT_EQ(west->Error(), 0);
  EXPECT_NEAR(w.X - 100, 100 - e.X, 1e-6);
  EXPECT_NEAR(w.Y - 200, 200 - e.Y, 1e-6);
  const TGIS_Point back = west->Unproject(w);
  EXPECT_NEAR(back.X, p.X, 1e-11);
  EXPECT_NEAR(back.Y, p.Y, 1e-11);
}

TEST(HotineObliqueMercator, ParametersSetAfterTheDatumTakeEffect) {
  auto hom = MakeProjection(9815, kBessel, {{gppLatitudeOfCenter, 4}, {gppLongitudeOfCenter, 115}});
  const TGIS_Point p{116 * kDeg, 5 * kDeg};
  const TGIS_Point before = hom->Project(p);
  hom->SetFalseEasting(1000);
  const TGIS_Point after = hom->Project(p);
  EXPECT_NEAR(after.X - before.X, 1000, 1e-6);
}

TEST(HotineObliqueMercator, TwoPointsGiveTheSkewCoordinates) {
  // PROJ "+proj=omerc +no_rot +lat_0=40 +lon_1=-110 +lat_1=30 +lon_2=-80 +lat_2=45 +ellps=WGS84"
  // gives the skew pair as (u, v) counted from the natural origin; this class gives (v, u)
  // counted from the centre.
  auto prj = MakeProjection(810044, 7030,
                            {{gppLatitudeOfOrigin, 40},
                             {gppLongitudeOfPoint_1, -110},
                             {gppLatitudeOfPoint_1, 30},
                             {gppLongitudeOfPoint_2, -80},
                             {gppLatitudeOfPoint_2, 45}});
  const TGIS_Point a = prj->Project({-95 * kDeg, 40 * kDeg});
  const TGIS_Point b = prj->Project({-72 * kDeg, 50 * kDeg});
  EXPECT_EQ(prj->Error(), 0);
  EXPECT_NEAR(a.X, -71668.6884, 1e-3);
  EXPECT_NEAR(b.X, -325803.8535, 1e-3);
  EXPECT_NEAR(b.Y - a.Y, 8466408.2150 - 6366784.6165, 1e-3);
}

TEST(HotineObliqueMercator, UnusableTwoPointDefinitionsGive101) {
  struct Case {
    const char* name;
    double lat1, lat2, lat0;
  } cases[] = {
      {"equal latitudes", 40, 40, 45},       {"first point on the equator", 0, 30, 45},
      {"first point at a pole", 90, 30, 45}, {"second point at a pole", 40, -90, 45},
      {"origin at a pole", 40, 30, 90},
  };
  for (const auto& c : cases) {
    auto prj = MakeProjection(810044, kBessel,
                              {{gppLatitudeOfPoint_1, c.lat1},
                               {gppLatitudeOfPoint_2, c.lat2},
                               {gppLatitudeOfOrigin, c.lat0}});
    const TGIS_Point xy = prj->Project({0.1, 0.7});
    EXPECT_EQ(prj->Error(), GIS_PROJ_ERROR_PARAMETERS) << c.name;
    EXPECT_EQ(xy.X, GIS_PROJ_INVALID) << c.name;
  }
  // A centre at a pole is unusable for the wrapped definitions too, and it is reported.
  auto hom = MakeProjection(9815, kBessel, {{gppLatitudeOfCenter, 90}});
  hom->Project({0.1, 0.7});
  EXPECT_EQ(hom->Error(), GIS_PROJ_ERROR_PARAMETERS);
}

// The skew Mercator maps the whole globe but the poles of its oblique axis: a place far beyond
// the extent it draws is projected where it lies (figures of PROJ's omerc) and taken back, by
// the variants' wrappers as by the formulas themselves.
TEST(HotineObliqueMercator, PlacesBeyondTheDrawnExtentWhereTheyLie) {
  using Params = std::initializer_list<std::pair<TGIS_CSProjParameter, double>>;
  const Params borneo = {{gppLatitudeOfCenter, 4},     {gppLongitudeOfCenter, 115},
                         {gppAzimuth, 53.31582047222}, {gppXYPlaneRotation, 53.13010236111},
                         {gppScaleFactor, 0.99984},    {gppFalseEasting, 590476.87},
                         {gppFalseNorthing, 442857.65}};
  const Params natural = {{gppLatitudeOfCenter, -36}, {gppLongitudeOfCenter, 150},
                          {gppAzimuth, -30},          {gppXYPlaneRotation, -30},
                          {gppScaleFactor, 0.9996},   {gppFalseEasting, 1000},
                          {gppFalseNorthing, 2000}};
  struct Case {
    int code, ellipsoid;
    Params params;
    double lon, lat, x, y;
  } cases[] = {
      {9815, 7016, borneo, -30, 20, -16961784.2843, -6774811.7760},
      {9815, 7016, borneo, 60, -10, -5498110.9851, -1548782.1731},
      {9812, 7030, natural, -80, 10, 13108627.5206, -15103414.3480},
  };
  for (const auto& c : cases) {
    auto prj = MakeProjection(c.code, c.ellipsoid, c.params);
    const TGIS_Point p = prj->Project({c.lon * kDeg, c.lat * kDeg});
    EXPECT_EQ(prj->Error(), 0) << c.code << " " << c.lon;
    EXPECT_NEAR(p.X, c.x, 1e-3) << c.code << " " << c.lon;
    EXPECT_NEAR(p.Y, c.y, 1e-3) << c.code << " " << c.lon;
    const TGIS_Point back = prj->Unproject(p);
    EXPECT_EQ(prj->Error(), 0) << c.code << " " << c.lon;
    EXPECT_NEAR(back.X, c.lon * kDeg, 1e-9) << c.code << " " << c.lon;
    EXPECT_NEAR(back.Y, c.lat * kDeg, 1e-9) << c.code << " " << c.lon;
    // The wrapper reports the window its formulas take: a whole turn round the centre.
    const TGIS_Extent window = prj->ForwardWindowWGS();
    EXPECT_NEAR(window.XMax - window.XMin, 2 * std::numbers::pi, 1e-12) << c.code;
    EXPECT_NEAR((window.XMin + window.XMax) / 2, prj->LongitudeOfCenter(), 1e-12) << c.code;
  }
}
