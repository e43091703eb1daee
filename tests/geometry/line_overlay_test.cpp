// Line overlays: a line clipped by a polygon, and two lines merged, split or reduced to their
// shared stretches.

#include <gtest/gtest.h>

#include "overlay_fixtures.h"

namespace {

using namespace geometry_test;

constexpr auto kUnion = gisTopologyCombineTypeUnion;
constexpr auto kIntersection = gisTopologyCombineTypeIntersection;
constexpr auto kDifference = gisTopologyCombineTypeDifference;
constexpr auto kSymmetrical = gisTopologyCombineTypeSymmetricalDifference;

// Both operands have a single part. A null result becomes an empty list, so a row that expects no
// parts is met by an engine that returns nothing.
std::vector<Ring> Clip(const Ring& _line, const Ring& _ring, TGIS_TopologyCombineType _op) {
  auto line = Line({_line});
  auto polygon = Polygon({_ring});
  TGIS_Topology engine;
  auto result = engine.CombineArcPolygon(line.get(), polygon.get(), _op);
  if (!result) return {};
  // An ASSERT macro returns without a value and cannot stand in a function that returns one, so
  // the class is checked with EXPECT, here and in Merge.
  EXPECT_EQ(result->ShapeType(), gisShapeTypeArc);
  return PartsOf(*result);
}

// Works as Clip does, but takes lines of several parts. The order of the operands counts: a
// difference keeps what is left of the first, and the tables expect the first line's pieces ahead
// of the second's.
std::vector<Ring> Merge(const std::vector<Ring>& _a, const std::vector<Ring>& _b,
                        TGIS_TopologyCombineType _op) {
  auto a = Line(_a);
  auto b = Line(_b);
  TGIS_Topology engine;
  auto result = engine.CombineArcs(a.get(), b.get(), _op);
  if (!result) return {};
  EXPECT_EQ(result->ShapeType(), gisShapeTypeArc);
  return PartsOf(*result);
}

// Parts are compared exactly, in order and in direction, so the pieces must follow the line as it
// was drawn. A stretch along the square's side counts as inside: the intersection keeps (0, 0) to
// (2, 0) and the difference drops it. In the last row the line enters at (0, 0.5), leaves at (1,
// 2), comes back at (1.5, 2) and leaves at (2, 1), which gives two parts with the line's own
// corners kept.
TEST(CombineArcPolygon, PiecesInsideAndOutside) {
  const Ring square = Square(0, 0, 2);
  const struct {
    const char* name;
    Ring line;
    TGIS_TopologyCombineType op;
    std::vector<Ring> parts;
  } cases[] = {
      {"through, inside", {{-1, 1}, {3, 1}}, kIntersection, {{{0, 1}, {2, 1}}}},
      {"through, outside", {{-1, 1}, {3, 1}}, kDifference, {{{-1, 1}, {0, 1}}, {{2, 1}, {3, 1}}}},
      {"along a side, inside", {{-1, 0}, {3, 0}}, kIntersection, {{{0, 0}, {2, 0}}}},
      {"along a side, outside", {{-1, 0}, {3, 0}}, kDifference, {{{-1, 0}, {0, 0}}, {{2, 0}, {3, 0}}}},
      {"wholly inside, inside", {{0.5, 0.5}, {1.5, 1.5}, {1.5, 0.5}}, kIntersection,
       {{{0.5, 0.5}, {1.5, 1.5}, {1.5, 0.5}}}},
      {"wholly inside, outside", {{0.5, 0.5}, {1.5, 1.5}}, kDifference, {}},
      {"union is no line", {{-1, 1}, {3, 1}}, kUnion, {}},
      {"symmetrical difference is no line", {{-1, 1}, {3, 1}}, kSymmetrical, {}},
      {"in and out twice", {{-1, 0.5}, {1, 0.5}, {1, 3}, {1.5, 3}, {1.5, 1}, {3, 1}}, kIntersection,
       {{{0, 0.5}, {1, 0.5}, {1, 2}}, {{1.5, 2}, {1.5, 1}, {2, 1}}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Clip(c.line, square, c.op), c.parts);
  }
}

TEST(CombineArcPolygon, EmptyOperands) {
  const Ring line{{-1, 1}, {3, 1}};
  // Two points enclose no area, so this ring stands for an empty polygon: the difference is the
  // whole line and the intersection is nothing.
  const Ring flat{{0, 0}, {1, 1}};
  EXPECT_EQ(Clip(line, flat, kDifference), (std::vector<Ring>{line}));
  EXPECT_TRUE(Clip(line, flat, kIntersection).empty());
  // The single point lies inside the square, but one vertex makes no line, so nothing comes back.
  EXPECT_TRUE(Clip({{1, 1}}, Square(0, 0, 2), kIntersection).empty());
}

// The pieces keep the Z and M of the line's vertices; a crossing with the flat square takes those
// interpolated along the line's segment (GEOS: 0 1 5.5, 1 1 6, 2 1 6.5).
TEST(CombineArcPolygon, PiecesKeepZAndM) {
  // M is ten times Z at every vertex, so a mix-up of the two shows at once. The crossing at x = 0
  // is halfway from -1 to 1, which gives Z 5.5 and M 55; the one at x = 2 is halfway from 1 to 3,
  // which gives 6.5 and 65.
  auto line = std::make_unique<TGIS_ShapeArc>(gisDimensionXYZM);
  line->Lock(gisLockExtent);
  line->AddPart();
  for (const TGIS_Point3D& p :
       {TGIS_Point3D{-1, 1, 5, 50}, TGIS_Point3D{1, 1, 6, 60}, TGIS_Point3D{3, 1, 7, 70}})
    line->AddPoint3D(p);
  line->Unlock();
  auto polygon = Polygon({Square(0, 0, 2)});
  TGIS_Topology engine;
  auto inside = engine.CombineArcPolygon(line.get(), polygon.get(), kIntersection);
  ASSERT_TRUE(inside);
  ASSERT_EQ(inside->GetNumParts(), 1);
  // Two crossings and the vertex between them. The count is asserted because the loop below reads
  // points 0 to 2.
  ASSERT_EQ(inside->GetPartSize(0), 3);
  const TGIS_Point3D expected[] = {{0, 1, 5.5, 55}, {1, 1, 6, 60}, {2, 1, 6.5, 65}};
  for (int i = 0; i < 3; ++i) {
    // The halves are exact in binary, so the interpolated values can be compared without a
    // tolerance.
    const TGIS_Point3D p = inside->GetPoint3D(0, i);
    EXPECT_EQ(p.X, expected[i].X);
    EXPECT_EQ(p.Z, expected[i].Z);
    EXPECT_EQ(p.M, expected[i].M);
  }
  // A polygon without area leaves the line whole, and Z and M must survive that path too; point 2
  // is the line's last vertex.
  auto empty = Polygon({{{0, 0}, {1, 1}}});
  auto copy = engine.CombineArcPolygon(line.get(), empty.get(), kDifference);
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->GetPoint3D(0, 2).Z, 7);
  EXPECT_EQ(copy->GetPoint3D(0, 2).M, 70);
}

// Where two lines only cross, the point (1, 1) is added to the first line, which stays one part,
// while the second is cut in two there. A crossing is no shared stretch, so the intersection of
// the X is empty and its difference is the whole first line. A shared stretch comes out in the
// first line's direction even if the second runs backwards. A line of a single point counts as
// empty.
TEST(CombineArcs, MergedSplitAndShared) {
  const Ring rising{{0, 0}, {2, 2}};
  const Ring falling{{0, 2}, {2, 0}};
  const Ring axis{{0, 0}, {4, 0}};
  const Ring stretch{{1, 0}, {3, 0}};
  const struct {
    const char* name;
    std::vector<Ring> a;
    std::vector<Ring> b;
    TGIS_TopologyCombineType op;
    std::vector<Ring> parts;
  } cases[] = {
      {"X, union", {rising}, {falling}, kUnion,
       {{{0, 0}, {1, 1}, {2, 2}}, {{0, 2}, {1, 1}}, {{1, 1}, {2, 0}}}},
      {"X, intersection", {rising}, {falling}, kIntersection, {}},
      {"X, difference", {rising}, {falling}, kDifference, {{{0, 0}, {1, 1}, {2, 2}}}},
      {"shared stretch, intersection", {axis}, {stretch}, kIntersection, {{{1, 0}, {3, 0}}}},
      {"shared stretch, difference", {axis}, {stretch}, kDifference,
       {{{0, 0}, {1, 0}}, {{3, 0}, {4, 0}}}},
      {"shared stretch, symmetrical difference", {axis}, {{{1, 0}, {3, 0}, {3, 2}}},
       kSymmetrical, {{{0, 0}, {1, 0}}, {{3, 0}, {4, 0}}, {{3, 0}, {3, 2}}}},
      {"shared stretch run backwards, intersection", {axis}, {{{3, 0}, {1, 0}}}, kIntersection,
       {{{1, 0}, {3, 0}}}},
      {"nothing shared, intersection", {axis}, {{{0, 1}, {4, 1}}}, kIntersection, {}},
      {"empty second line, union", {axis}, {{{1, 1}}}, kUnion, {axis}},
      {"empty second line, intersection", {axis}, {{{1, 1}}}, kIntersection, {}},
      {"empty first line, union", {{{1, 1}}}, {axis}, kUnion, {axis}},
      {"empty first line, difference", {{{1, 1}}}, {axis}, kDifference, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Merge(c.a, c.b, c.op), c.parts);
  }
}

// Ragged lines millions from the origin: the second runs exactly over the first's stretch Q-V,
// which the first draws twice and on which a corner S of its own lies exactly. All of Q-V goes
// (exactly: length 43,118,100.57; GEOS keeps V-S-Q, 54,112,372.84).
TEST(CombineArcs, DifferenceDropsSharedStretchWithOwnCornerOnIt) {
  const TGIS_Point p0{395222.974464, -3028804.435968};
  const TGIS_Point v{-4355065.380864, -4024212.389888};
  const TGIS_Point q{4696812.027904, 2215782.64576};
  const TGIS_Point r{2713628.704768, -1528231.36256};
  // S lies three quarters of the way from V to Q: 6788908.056576 of 9051877.408768 in X and
  // 4679996.276736 of 6239995.035648 in Y.
  const TGIS_Point s{2433842.675712, 655783.8868480001};
  const TGIS_Point t{-3142737.461248, 4826744.225792};
  const TGIS_Point u{2558493.98272, 1190004.785152};
  const TGIS_Point w{-5047684.431872, 177096.097792};
  // The first part reaches Q by way of V and the second runs back from Q to V. The doubled V and S
  // are segments without length.
  const std::vector<Ring> a{{p0, v, v, q}, {q, v, r, s, s, p0}, {t, v, u, t}};
  // Only Q-V lies on the first line; the stretch between V and W, run over three times, takes
  // nothing from it.
  const std::vector<Ring> b{{q, q, v, w, v, w}};
  // With Q-V gone both ways, the first part ends at V where the second goes on, so the two join
  // into one part, without the doubled points. The closed third part only touches V and stays as
  // it is.
  EXPECT_EQ(Merge(a, b, kDifference), (std::vector<Ring>{{p0, v, r, s, p0}, {t, v, u, t}}));
}

}  // namespace
