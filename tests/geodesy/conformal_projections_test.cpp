// Edge cases of the Mercator, stereographic and Lambert conformal conic classes.

#include <gtest/gtest.h>

#include <cmath>

#include "geodesy/projections/stereographic.h"
#include "tests/geodesy/projection_test_support.h"

namespace {

constexpr double kA = 6378137;

}  // namespace

TEST(Mercator, SphereOfTheDatumAndEllipsoidDiffer) {
  auto sphere = MakeProjection(9841, 7030, {});
  auto ellipsoid = MakeProjection(9805, 7030, {});
  const double lam = 10 * kDeg, phi = 50 * kDeg;
  const TGIS_Point s = sphere->Project({lam, phi});
  EXPECT_NEAR(s.X, kA * lam, 1e-6);
  EXPECT_NEAR(s.Y, kA * std::log(std::tan(std::numbers::pi / 4 + phi / 2)), 1e-6);
  EXPECT_LT(ellipsoid->Project({lam, phi}).Y, s.Y);
  EXPECT_EQ(sphere->Datum()->Ellipsoid()->EPSG(), 7030);  // the datum is kept
}

TEST(Mercator, ScaleFactorOtherThanOneWinsOverStandardParallel) {
  auto both = MakeProjection(9805, 7024, {{gppStandardParallel_1, 42}, {gppScaleFactor, 0.5}});
  auto scale = MakeProjection(9805, 7024, {{gppScaleFactor, 0.5}});
  auto parallel = MakeProjection(9805, 7024, {{gppStandardParallel_1, 42}, {gppScaleFactor, 1}});
  auto only = MakeProjection(9805, 7024, {{gppStandardParallel_1, 42}});
  const TGIS_Point p{0.2, 0.7};
  EXPECT_DOUBLE_EQ(both->Project(p).Y, scale->Project(p).Y);
  EXPECT_DOUBLE_EQ(parallel->Project(p).Y, only->Project(p).Y);
}

TEST(Mercator, LatitudeBeyondTheExtentIsProjectedWhereItLies) {
  // The extent ends at 86.99 degrees; 89 degrees lies further north and comes back as itself.
  auto merc = MakeProjection(9805, 7030, {});
  const TGIS_Point p = merc->Project({0, 89 * kDeg});
  EXPECT_EQ(merc->Error(), 0);
  EXPECT_GT(p.Y, merc->Project({0, 86.99 * kDeg}).Y);
  EXPECT_NEAR(merc->Unproject(p).Y, 89 * kDeg, 1e-12);
  merc->Project({0, 90 * kDeg});
  EXPECT_EQ(merc->Error(), GIS_PROJ_ERROR_DOMAIN);
}

TEST(MillerCylindrical, ClosedFormAndInverse) {
  auto miller = MakeProjection(810034, 7030, {});
  const double phi = 50 * kDeg;
  const TGIS_Point p = miller->Project({0, phi});
  EXPECT_NEAR(p.Y, 1.25 * kA * std::log(std::tan(std::numbers::pi / 4 + 0.4 * phi)), 1e-6);
  EXPECT_NEAR(miller->Unproject(p).Y, phi, 1e-12);
}

TEST(PolarStereographic, FalseOriginAndPoles) {
  struct Case {
    int code;
    std::initializer_list<std::pair<TGIS_CSProjParameter, double>> params;
    double lon, lat, x, y;
  } cases[] = {
      // Variant C: the standard parallel on the central meridian is the false origin.
      {9830, {{gppStandardParallel_1, -67}, {gppCentralMeridian, 140}, {gppFalseEasting, 300000},
              {gppFalseNorthing, 200000}}, 140, -67, 300000, 200000},
      {9830, {{gppStandardParallel_1, 67}, {gppCentralMeridian, 140}, {gppFalseEasting, 300000},
              {gppFalseNorthing, 200000}}, 140, 67, 300000, 200000},
  };
  for (const auto& c : cases) {
    auto prj = MakeProjection(c.code, 7022, c.params);
    const TGIS_Point p = prj->Project({c.lon * kDeg, c.lat * kDeg});
    EXPECT_NEAR(p.X, c.x, 1e-6) << c.code << " " << c.lat;
    EXPECT_NEAR(p.Y, c.y, 1e-6) << c.code << " " << c.lat;
  }
  // The forward stops at 89.99 degrees; the false origin inverts to the pole on the central
  // meridian.
  auto b = MakeProjection(9829, 7030, {{gppStandardParallel_1, -71}, {gppCentralMeridian, 70}});
  const TGIS_Point pole = b->Unproject({0, 0});
  EXPECT_EQ(b->Error(), 0);
  EXPECT_NEAR(pole.X, 70 * kDeg, 1e-12);
  EXPECT_NEAR(pole.Y, -std::numbers::pi / 2, 1e-12);
}

TEST(PolarStereographic, LatitudeOfOriginOffThePoleStaysTheLatitudeOfTrueScale) {
  // Variant A given 71 degrees S is variant B with that standard parallel, however often it is
  // prepared, and it reads back as given.
  auto a = MakeProjection(9810, 7030, {{gppLatitudeOfOrigin, -71}, {gppCentralMeridian, 70},
                                       {gppFalseEasting, 6000000}, {gppFalseNorthing, 6000000}});
  auto b = MakeProjection(9829, 7030, {{gppStandardParallel_1, -71}, {gppCentralMeridian, 70},
                                       {gppFalseEasting, 6000000}, {gppFalseNorthing, 6000000}});
  const TGIS_Point expected = b->Project({120 * kDeg, -75 * kDeg});
  for (int preparation = 0; preparation < 3; ++preparation) {
    const TGIS_Point p = a->Project({120 * kDeg, -75 * kDeg});
    EXPECT_NEAR(p.X, expected.X, 1e-6) << preparation;
    EXPECT_NEAR(p.Y, expected.Y, 1e-6) << preparation;
    EXPECT_NEAR(a->LatitudeOfOrigin(), -71 * kDeg, 1e-15);
    a->SetDatum(a->Datum());
  }
}

// The general stereographic at a pole without a standard parallel is scaled at the pole by its
// factor (PROJ's "+proj=stere +lat_0=90 +k=1" on WGS 84); with a parallel it is true there.
TEST(PolarStereographic, GeneralPolarAspectIsScaledAtThePole) {
  for (double k : {1.0, 0.994}) {
    auto north = MakeProjection(810054, 7030, {{gppLatitudeOfOrigin, 90}, {gppScaleFactor, k}});
    const TGIS_Point p = north->Project({10 * kDeg, 60 * kDeg});
    EXPECT_NEAR(p.X, k * 594994.9496, 1e-3) << k;
    EXPECT_NEAR(p.Y, -k * 3374384.0405, 1e-3) << k;
  }
  auto parallel = MakeProjection(810054, 7030, {{gppLatitudeOfOrigin, -90},
                                                {gppStandardParallel_1, -71}});
  auto b = MakeProjection(9829, 7030, {{gppStandardParallel_1, -71}});
  const TGIS_Point p = parallel->Project({30 * kDeg, -75 * kDeg});
  const TGIS_Point q = b->Project({30 * kDeg, -75 * kDeg});
  EXPECT_NEAR(p.X, q.X, 1e-6);
  EXPECT_NEAR(p.Y, q.Y, 1e-6);
  // The scale at the pole that makes a parallel true: the sphere's (1 + sin phi) / 2.
  EXPECT_NEAR(TGIS_CSProjStereographic::PoleScaleFactor(30 * kDeg, 0), 0.75, 1e-15);
}

// Beyond the extent where the map is drawn every aspect still projects a place where it lies
// (figures of PROJ's stere), and takes it back; the point opposite the centre is refused.
TEST(Stereographic, PlacesBeyondTheDrawnExtentWhereTheyLie) {
  using Params = std::initializer_list<std::pair<TGIS_CSProjParameter, double>>;
  const Params ups_north = {{gppLatitudeOfOrigin, 90},
                            {gppScaleFactor, 0.994},
                            {gppFalseEasting, 2000000},
                            {gppFalseNorthing, 2000000}};
  const Params oblique = {{gppLatitudeOfOrigin, 40}, {gppCentralMeridian, 10}};
  const Params south_b = {{gppStandardParallel_1, -71}, {gppCentralMeridian, 70}};
  const Params north_pole = {{gppLatitudeOfOrigin, 90}, {gppStandardParallel_1, 90}};
  struct Case {
    int code, ellipsoid;
    Params params;
    double lon, lat, x, y;
  } cases[] = {
      {9810, 7030, ups_north, 0, -70, 2000000.0000, -69219473.5425},
      {810054, 7030, oblique, -160, -20, -29345411.3117, 59622398.7896},
      {810054, 7035, oblique, -160, -20, -29184256.3120, 59529591.1283},
      {9829, 7030, south_b, 100, 50, 16902554.3763, 29276082.9574},
      {810054, 7035, north_pole, 100, -30, 21734501.6683, 3832379.0564},
  };
  for (const auto& c : cases) {
    auto prj = MakeProjection(c.code, c.ellipsoid, c.params);
    const TGIS_Point p = prj->Project({c.lon * kDeg, c.lat * kDeg});
    EXPECT_EQ(prj->Error(), 0) << c.code;
    EXPECT_NEAR(p.X, c.x, 1e-3) << c.code << " " << c.ellipsoid;
    EXPECT_NEAR(p.Y, c.y, 1e-3) << c.code << " " << c.ellipsoid;
    const TGIS_Point back = prj->Unproject(p);
    EXPECT_EQ(prj->Error(), 0) << c.code;
    EXPECT_NEAR(back.X, c.lon * kDeg, 1e-9) << c.code << " " << c.ellipsoid;
    EXPECT_NEAR(back.Y, c.lat * kDeg, 1e-9) << c.code << " " << c.ellipsoid;
  }
  struct Refused {
    int code, ellipsoid;
    Params params;
    double lon, lat;
  } refused[] = {
      {9810, 7030, ups_north, 0, -90},
      {810056, 7030, {}, 30, -90},
      {9829, 7030, south_b, 0, 90},
      {810054, 7035, north_pole, 0, -90},
      {810054, 7030, oblique, -170, -40},
      {810054, 7035, oblique, -170, -40},
      {810054, 7030, {{gppCentralMeridian, 10}}, -170, 0},
  };
  for (const auto& r : refused) {
    auto prj = MakeProjection(r.code, r.ellipsoid, r.params);
    const TGIS_Point p = prj->Project({r.lon * kDeg, r.lat * kDeg});
    EXPECT_EQ(prj->Error(), 100) << r.code << " " << r.lon << " " << r.lat;
    EXPECT_EQ(p.X, GIS_PROJ_INVALID) << r.code;
  }
}

TEST(ObliqueStereographic, OriginBothWays) {
  auto sterea = MakeProjection(9809, 7004,
                               {{gppLatitudeOfOrigin, 52}, {gppCentralMeridian, 5},
                                {gppFalseEasting, 155000}, {gppFalseNorthing, 463000}});
  const TGIS_Point o = sterea->Project({5 * kDeg, 52 * kDeg});
  EXPECT_NEAR(o.X, 155000, 1e-6);
  EXPECT_NEAR(o.Y, 463000, 1e-6);
  const TGIS_Point back = sterea->Unproject({155000, 463000});
  EXPECT_NEAR(back.X, 5 * kDeg, 1e-14);
  EXPECT_NEAR(back.Y, 52 * kDeg, 1e-14);
}

// Beyond the 89.99 degrees either side of the central meridian where the map is drawn a place
// is projected where it lies (figures of PROJ's sterea) and taken back; within a tenth of a degree
// of the meridian opposite the origin the conformal sphere's scaled longitudes overlap, and the
// place (whose PROJ image inverts to -175.17) is refused.
TEST(ObliqueStereographic, PlacesBeyondTheDrawnExtentWhereTheyLie) {
  auto sterea = MakeProjection(9809, 7004,
                               {{gppLatitudeOfOrigin, 52},
                                {gppCentralMeridian, 5},
                                {gppFalseEasting, 155000},
                                {gppFalseNorthing, 463000}});
  struct Case {
    double lon, lat, x, y;
  } cases[] = {
      {105, 52, 5138207.3042, 5144548.1063},
      {94.99, 52, 5009617.0559, 4288876.6212},
      {150, -60, 56698768.6347, -40077328.1704},
  };
  for (const auto& c : cases) {
    const TGIS_Point p = sterea->Project({c.lon * kDeg, c.lat * kDeg});
    EXPECT_EQ(sterea->Error(), 0) << c.lon;
    EXPECT_NEAR(p.X, c.x, 1e-3) << c.lon;
    EXPECT_NEAR(p.Y, c.y, 1e-3) << c.lon;
    const TGIS_Point back = sterea->Unproject(p);
    EXPECT_EQ(sterea->Error(), 0) << c.lon;
    EXPECT_NEAR(back.X, c.lon * kDeg, 1e-9) << c.lon;
    EXPECT_NEAR(back.Y, c.lat * kDeg, 1e-9) << c.lon;
  }
  EXPECT_EQ(sterea->Project({-175 * kDeg, -52.05 * kDeg}).X, GIS_PROJ_INVALID);
  EXPECT_EQ(sterea->Error(), 100);
}

TEST(LambertConformalConic, WestOrientedMirrorsOneParallel) {
  const std::initializer_list<std::pair<TGIS_CSProjParameter, double>> params = {
      {gppLatitudeOfOrigin, 46.8}, {gppCentralMeridian, 2.337}, {gppFalseEasting, 600000},
      {gppFalseNorthing, 200000}};
  auto east = MakeProjection(9801, 7030, params);
  auto west = MakeProjection(9826, 7030, params);
  const TGIS_Point pt{5 * kDeg, 48 * kDeg};
  const TGIS_Point e = east->Project(pt), w = west->Project(pt);
  EXPECT_NEAR(w.X, 2 * 600000 - e.X, 1e-6);
  EXPECT_NEAR(w.Y, e.Y, 1e-9);
  const TGIS_Point back = west->Unproject(w);
  EXPECT_NEAR(back.X, pt.X, 1e-12);
  EXPECT_NEAR(back.Y, pt.Y, 1e-12);
  west->Unproject({GIS_PROJ_INVALID, 0});
  EXPECT_EQ(west->Error(), 100);
  // The latitude range is the origin -89.99 degrees up (to -43.19): -60 lies beyond it and is
  // projected where it lies, further from the apex.
  const TGIS_Point south = east->Project({0, -60 * kDeg});
  EXPECT_EQ(east->Error(), 0);
  EXPECT_LT(south.Y, east->Project({0, -43.19 * kDeg}).Y);
  EXPECT_NEAR(east->Unproject(south).Y, -60 * kDeg, 1e-12);
}

TEST(LambertConformalConic, PolarOriginIsTheApexAndClampsLongitude) {
  auto lcc = MakeProjection(9802, 7030,
                            {{gppLatitudeOfOrigin, 90}, {gppCentralMeridian, 20},
                             {gppFalseEasting, 1000}, {gppFalseNorthing, 2000}});
  const TGIS_Point apex = lcc->Unproject({1000, 2000});
  EXPECT_EQ(lcc->Error(), 0);
  EXPECT_NEAR(apex.Y, std::numbers::pi / 2, 1e-12);
  // 200 degrees is the meridian 180 degrees from the central one, just outside the published
  // longitude range, which ends 179.99 degrees on either side only to stay inside one world:
  // it is projected where it lies, on the cut, mirrored by -160 degrees on its other side.
  const TGIS_Point east = lcc->Project({200 * kDeg, 0.5});
  const TGIS_Point west = lcc->Project({-160 * kDeg, 0.5});
  EXPECT_NEAR(east.X - 1000, -(west.X - 1000), 1e-6);
  EXPECT_NEAR(east.Y, west.Y, 1e-6);
  EXPECT_NE(east.X, lcc->Project({199.99 * kDeg, 0.5}).X);
}
