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

TEST(PolarStereographic, SphereRejectsFarHemisphereOnInverse) {
  auto north = MakeProjection(810054, 7035, {{gppLatitudeOfOrigin, 90}, {gppStandardParallel_1, 90}});
  const TGIS_Point far = north->Project({0, -30 * kDeg});
  EXPECT_EQ(north->Error(), 0);
  north->Unproject(far);
  EXPECT_EQ(north->Error(), 100);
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
  EXPECT_DOUBLE_EQ(sterea->Project({105 * kDeg, 52 * kDeg}).X,
                   sterea->Project({94.99 * kDeg, 52 * kDeg}).X);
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
