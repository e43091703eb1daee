// The drawing formats' palette, the object coordinate systems and the curve samplers of the DXF
// reader, with the values the format's rules give.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "formats/vector/cad_bulge.h"
#include "formats/vector/cad_matrix.h"
#include "formats/vector/cad_palette.h"
#include "formats/vector/dxf/dxf_curves.h"
#include "formats/vector/dxf/dxf_symbology.h"

namespace {

using cad::Matrix;
constexpr double kPi = std::numbers::pi;

void ExpectPoint(const TGIS_Point3D& _p, double _x, double _y, double _tolerance = 1e-9) {
  EXPECT_NEAR(_p.X, _x, _tolerance);
  EXPECT_NEAR(_p.Y, _y, _tolerance);
}

TEST(CadPalette, RuleEntriesTheOddEntryAndGreys) {
  const struct {
    int Index;
    CadRgb Rgb;
  } cases[] = {{0, {255, 255, 255}}, {7, {255, 255, 255}}, {8, {128, 128, 128}},
               {20, {255, 63, 0}},   {21, {255, 159, 127}}, {32, {204, 102, 0}},
               {240, {255, 0, 63}},  {249, {76, 38, 47}},   {101, {127, 255, 129}},
               {100, {0, 255, 63}},  {250, {51, 51, 51}},   {251, {91, 91, 91}},
               {252, {132, 132, 132}}, {253, {173, 173, 173}}, {254, {214, 214, 214}},
               {255, {255, 255, 255}}, {-1, {0, 0, 0}},      {256, {0, 0, 0}}};
  for (const auto& c : cases) EXPECT_EQ(CadPaletteColor(c.Index), c.Rgb) << c.Index;
}

TEST(CadPalette, ColourNearTheBackgroundIsTurnedAround) {
  EXPECT_EQ(dxf::ColorOnBackground(7, 0xFFFFFF), 0u);
  EXPECT_EQ(dxf::ColorOnBackground(7, 0x000000), 0xFFFFFFu);
  EXPECT_EQ(dxf::ColorOnBackground(1, 0xFFFFFF), 0x0000FFu);
}

TEST(LineTypes, DescriptionTokensGiveTheStyle) {
  const struct {
    const char* Description;
    int Style;
  } cases[] = {{"Dashed __ __ __", 1}, {"Dash dot _ . _", 2},  {"____ ____", 2},
               {"Hidden", 4},          {"..........", 4},      {"ISO long-dash dot", 2},
               {"ISO dash double-dot", 3}, {"ISO dash space", 1}, {"ISO dash", 0},
               {"Solid line", 0},      {"", -1}};
  for (const auto& c : cases)
    EXPECT_EQ(dxf::LineStyleOfDescription(c.Description), c.Style) << c.Description;
}

TEST(ObjectSystem, ArbitraryAxes) {
  const Matrix identity = Matrix::ObjectSystem({0, 0, 1, 0});
  const Matrix zero = Matrix::ObjectSystem({0, 0, 0, 0});
  const TGIS_Point3D p{2, 3, 4, 7};
  for (const Matrix& m : {identity, zero}) {
    const TGIS_Point3D q = m.Apply(p);
    EXPECT_EQ(q.X, 2);
    EXPECT_EQ(q.Y, 3);
    EXPECT_EQ(q.Z, 4);
    EXPECT_EQ(q.M, 7);
  }
  const Matrix down = Matrix::ObjectSystem({0, 0, -1, 0});
  EXPECT_EQ(down.M[0][0], -1);
  EXPECT_EQ(down.M[1][1], 1);
  EXPECT_NEAR(down.Apply(p).X, -2, 1e-15);
  const Matrix east = Matrix::ObjectSystem({1, 0, 0, 0});
  EXPECT_NEAR(east.M[0][1], 1, 1e-15);  // Ax = (0, 1, 0)
  EXPECT_NEAR(east.M[1][2], 1, 1e-15);  // Ay = (0, 0, 1)
  // A direction of any length, however tiny or huge, is its unit direction.
  for (const double length : {1e-300, 1e-20, 3.0, 1e300}) {
    const Matrix scaled = Matrix::ObjectSystem({length, 0, 0, 0});
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) EXPECT_NEAR(scaled.M[i][j], east.M[i][j], 1e-15) << length;
  }
}

TEST(BulgeArcs, HalfCirclesBothWays) {
  std::vector<TGIS_Point3D> out;
  dxf::AddBulgeArc({0, 0, 0, 1}, {2, 0, 0, 0}, Matrix::Identity(), out);
  ASSERT_EQ(out.size(), 46u);
  ExpectPoint(out.front(), 0, 0);
  ExpectPoint(out.back(), 2, 0);
  // 45 steps of 4 degrees: the two middle samples straddle (1, -1).
  ExpectPoint(out[22], 1 - std::sin(2 * kPi / 180), -std::cos(2 * kPi / 180));
  ExpectPoint(out[23], 1 + std::sin(2 * kPi / 180), -std::cos(2 * kPi / 180));
  for (const TGIS_Point3D& p : out) EXPECT_NEAR(std::hypot(p.X - 1, p.Y), 1, 1e-12);
  out.clear();
  dxf::AddBulgeArc({0, 0, 0, -1}, {2, 0, 0, 0}, Matrix::Identity(), out);
  ASSERT_EQ(out.size(), 46u);
  ExpectPoint(out[22], 1 - std::sin(2 * kPi / 180), std::cos(2 * kPi / 180));
}

// Every arc in steps of at most 4 degrees, whatever its radius in drawing units, and in more
// where one chord of a flat arc would stray from it more than half a percent of its extent.
TEST(BulgeArcs, ShallowSmallAndDegenerateSegmentsAndTheLongWayRound) {
  const struct {
    TGIS_Point3D P, Q;
    std::size_t Points;
  } cases[] = {{{0, 0, 0, 0.005}, {10, 0, 0, 0}, 2}, {{0, 0, 0, 0.0167}, {805, 0, 0, 0}, 3},
               {{0, 0, 0, 0.1}, {2, 0, 0, 0}, 7},
               {{0, 0, 0, 1}, {0.5, 0, 0, 0}, 46},  {{0, 0, 0, 0.5}, {0.5, 0, 0, 0}, 28},
               {{0, 0, 0, 0}, {2, 0, 0, 0}, 2},     {{1, 1, 0, 1}, {1, 1, 0, 0}, 2}};
  for (const auto& c : cases) {
    std::vector<TGIS_Point3D> out;
    dxf::AddBulgeArc(c.P, c.Q, Matrix::Identity(), out);
    EXPECT_EQ(out.size(), c.Points) << c.P.M;
  }
  cad::BulgeArc arc;
  ASSERT_EQ(cad::CalculateBulge({0, 0, 0, 0}, {2, 0, 0, 0}, 3, arc), cad::BulgeSegment::Arc);
  EXPECT_NEAR(arc.Center.X, 1, 1e-12);
  EXPECT_NEAR(arc.Center.Y, -4.0 / 3, 1e-12);
  EXPECT_NEAR(arc.Radius, 5.0 / 3, 1e-12);
  std::vector<TGIS_Point3D> out;
  dxf::AddBulgeArc({0, 0, 0, 3}, {2, 0, 0, 0}, Matrix::Identity(), out);
  double lowest = 0;
  for (const TGIS_Point3D& p : out) lowest = std::min(lowest, p.Y);
  EXPECT_NEAR(lowest, -4.0 / 3 - 5.0 / 3, 1e-3);
}

// The whole sweep in equal steps of at most 4 degrees between the exact ends: a quarter circle
// of radius 100 takes 23 steps, and no chord strays more than 0.061 % of the radius.
TEST(EllipseArcs, WholeSweepInStepsOfAtMostFourDegrees) {
  for (const double radius : {0.5, 10.0, 100.0, 10000.0}) {
    std::vector<TGIS_Point3D> out;
    dxf::AddEllipseArc(cad::CircleArc({0, 0, 0, 0}, radius, 0, kPi / 2), Matrix::Identity(), out);
    ASSERT_EQ(out.size(), 24u);
    ExpectPoint(out.front(), radius, 0, 1e-9 * radius);
    ExpectPoint(out.back(), 0, radius, 1e-9 * radius);
    for (std::size_t k = 1; k < out.size(); ++k) {
      EXPECT_NEAR(std::hypot(out[k].X, out[k].Y), radius, 1e-9 * radius);
      const double chord = std::hypot(out[k].X - out[k - 1].X, out[k].Y - out[k - 1].Y);
      const double sagitta = radius - std::sqrt(radius * radius - chord * chord / 4);
      EXPECT_LE(sagitta, 6.1e-4 * radius);
    }
  }
  std::vector<TGIS_Point3D> out;
  dxf::AddEllipseArc(cad::CircleArc({5, 5, 0, 0}, 3, 1, 0), Matrix::Identity(), out);
  ASSERT_EQ(out.size(), 2u);
  ExpectPoint(out[0], 5 + 3 * std::cos(1), 5 + 3 * std::sin(1));
  ExpectPoint(out[1], out[0].X, out[0].Y);
}

TEST(Circles, NinetyStepsCounterClockwiseFromTheRight) {
  std::vector<TGIS_Point3D> out;
  dxf::AddCircle({0, 0, 0, 0}, 2, Matrix::Identity(), out);
  ASSERT_EQ(out.size(), 91u);
  ExpectPoint(out.front(), 2, 0);
  ExpectPoint(out.back(), 2, 0);
  ExpectPoint(out[45 / 2 + 1], 2 * std::cos(92 * kPi / 180), 2 * std::sin(92 * kPi / 180));
  ExpectPoint(out[45], -2, 0);
  // Under a turn, an uneven scale and a tilted object system: the radius in each direction,
  // and the plane of the circle, are those of the transform.
  const struct {
    Matrix Transform;
    double HalfX, HalfY, HalfZ;
  } cases[] = {{Matrix::RotationZ(kPi / 4), 2, 2, 0},
               {Matrix::Scaling(2, 1, 1), 4, 2, 0},
               {Matrix::ObjectSystem({1, 0, 0, 0}), 0, 2, 2}};
  for (const auto& c : cases) {
    out.clear();
    dxf::AddCircle({0, 0, 0, 0}, 2, c.Transform, out);
    ASSERT_EQ(out.size(), 91u);
    double x = 0, y = 0, z = 0;
    for (const TGIS_Point3D& p : out) {
      x = std::max(x, std::fabs(p.X));
      y = std::max(y, std::fabs(p.Y));
      z = std::max(z, std::fabs(p.Z));
    }
    EXPECT_NEAR(x, c.HalfX, 1e-2) << c.HalfX << " " << c.HalfY;
    EXPECT_NEAR(y, c.HalfY, 1e-2) << c.HalfX << " " << c.HalfY;
    EXPECT_NEAR(z, c.HalfZ, 1e-2) << c.HalfX << " " << c.HalfY;
  }
}

}  // namespace
