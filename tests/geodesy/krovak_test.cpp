// Edge cases of the Krovak family.

#include <gtest/gtest.h>

#include <cmath>

#include "tests/geodesy/projection_test_support.h"

namespace {

constexpr int kBessel = 7004;
const TGIS_Point kPoint{16.849771944444 * kDeg, 50.209011666667 * kDeg};

}  // namespace

TEST(Krovak, ZeroedDefiningAnglesAndScalesAreRestored) {
  auto reference = MakeProjection(9819, kBessel, {});
  auto zeroed = MakeProjection(
      9819, kBessel,
      {{gppPseudoStandardParallel_1, 0}, {gppAzimuth, 0}, {gppXScale, 0}, {gppYScale, 0}});
  const TGIS_Point want = reference->Project(kPoint);
  const TGIS_Point got = zeroed->Project(kPoint);
  EXPECT_EQ(zeroed->Error(), 0);
  EXPECT_DOUBLE_EQ(zeroed->PseudoStandardParallel_1(), 78.5 * kDeg);
  EXPECT_DOUBLE_EQ(zeroed->XScale(), 1);
  EXPECT_DOUBLE_EQ(zeroed->YScale(), 1);
  // Scales of 1 where the defaults have -1 for X: the southing comes out with the other sign.
  EXPECT_NEAR(got.X, want.X, 1e-6);
  EXPECT_NEAR(got.Y, -want.Y, 1e-6);
}

TEST(Krovak, PseudoStandardParallelAloneAtZeroIsUnusable) {
  auto prj = MakeProjection(9819, kBessel, {{gppPseudoStandardParallel_1, 0}});
  for (int i = 0; i < 2; ++i) {
    const TGIS_Point xy = prj->Project(kPoint);
    EXPECT_EQ(prj->Error(), GIS_PROJ_ERROR_PARAMETERS);
    EXPECT_EQ(xy.X, GIS_PROJ_INVALID);
    prj->Unproject({-568990, -1050538});
    EXPECT_EQ(prj->Error(), GIS_PROJ_ERROR_PARAMETERS);
  }
}

TEST(Krovak, VariantsAgreeUpToAxesAndFalseOrigin) {
  const std::pair<TGIS_CSProjParameter, double> origin[] = {{gppFalseEasting, 1000},
                                                            {gppFalseNorthing, 2000}};
  auto south = MakeProjection(9819, kBessel, {origin[0], origin[1]});
  auto north = MakeProjection(1041, kBessel, {origin[0], origin[1]});
  auto modified = MakeProjection(1042, kBessel, {origin[0], origin[1]});
  auto modifiedNorth = MakeProjection(1043, kBessel, {origin[0], origin[1]});
  const TGIS_Point s = south->Project(kPoint), n = north->Project(kPoint);
  const TGIS_Point m = modified->Project(kPoint), mn = modifiedNorth->Project(kPoint);
  // The default axes of the first class turn (southing, westing) into (-westing, -southing)
  // before the false origin is added; the north-oriented class negates the false origin too.
  EXPECT_NEAR(s.X - 1000, n.X + 1000, 1e-6);
  EXPECT_NEAR(s.Y - 2000, n.Y + 2000, 1e-6);
  EXPECT_DOUBLE_EQ(mn.X, -m.X);
  EXPECT_DOUBLE_EQ(mn.Y, -m.Y);
  // The correction is a few centimetres here.
  EXPECT_NEAR(m.X, -(n.X + 1000) + 1000, 0.2);
  EXPECT_NEAR(m.Y, -(n.Y + 2000) + 2000, 0.2);
  for (auto* prj : {south.get(), north.get(), modified.get(), modifiedNorth.get()}) {
    const TGIS_Point back = prj->Unproject(prj->Project(kPoint));
    EXPECT_NEAR(back.X, kPoint.X, 1e-11) << prj->WKT();
    EXPECT_NEAR(back.Y, kPoint.Y, 1e-11) << prj->WKT();
  }
}

TEST(Krovak, FailuresOfNorthOrientedFormsStayPositiveMarkers) {
  auto prj = MakeProjection(1043, kBessel, {});
  TGIS_Point p = prj->Unproject({GIS_PROJ_INVALID, 0});
  EXPECT_EQ(prj->Error(), GIS_PROJ_ERROR_DOMAIN);
  EXPECT_EQ(p.X, GIS_PROJ_INVALID);
  p = prj->Project({std::nan(""), 0.8});
  EXPECT_EQ(p.X, GIS_PROJ_INVALID);
  EXPECT_EQ(p.Y, GIS_PROJ_INVALID);
}

TEST(Krovak, ProjectsBeyondItsDrawnExtentWhereAPlaceLies) {
  // PROJ's answer for (35, 45), eight degrees east of the drawn extent.
  auto prj = MakeProjection(1041, kBessel, {});
  const TGIS_Point outside = prj->Project({35 * kDeg, 45 * kDeg});
  EXPECT_EQ(prj->Error(), 0);
  EXPECT_NEAR(outside.X, 800604.292691, 1e-3);
  EXPECT_NEAR(outside.Y, -1606453.195086, 1e-3);
  const TGIS_Point back = prj->Unproject(outside);
  EXPECT_NEAR(back.X / kDeg, 35, 1e-9);
  EXPECT_NEAR(back.Y / kDeg, 45, 1e-9);
  // North of the cone's apex (59.76 N, 24.83 E) the cone's longitude passes a quarter turn,
  // where PROJ's arcsine folds the place back (its own inverse of its point for (30, 60) gives
  // (29.90, 59.32)); the place keeps its own ray and comes back.
  const TGIS_Point north = prj->Project({30 * kDeg, 60 * kDeg});
  EXPECT_EQ(prj->Error(), 0);
  const TGIS_Point again = prj->Unproject(north);
  EXPECT_NEAR(again.X / kDeg, 30, 1e-9);
  EXPECT_NEAR(again.Y / kDeg, 60, 1e-9);
}
