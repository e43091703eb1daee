// The engine object: tolerances from the operands' size, substitutes for degenerate operands and
// the pattern masks of the relation tests.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>

#include "contour_fixtures.h"
#include "shapes/shape_point.h"

namespace {

using namespace geometry_test;

TEST(Topology, SetToleranceKeepsZeroOrMoreAndDerivesTheGridSteps) {
  TGIS_Topology engine;
  engine.SetTolerance(-1);
  EXPECT_EQ(engine.Tolerance(), 0);
  EXPECT_EQ(engine.gridStep, 0);
  EXPECT_EQ(engine.gridStep09, 0);
  engine.SetTolerance(1);
  EXPECT_DOUBLE_EQ(engine.gridStep, 0.3535533905932738);
  EXPECT_DOUBLE_EQ(engine.gridStep09, 0.9 * 0.3535533905932738);
}

TEST(Topology, PrepareToleranceFollowsTheOperandsSize) {
  auto wide = Polygon({{{0, 0}, {10, 0}, {10, 5}, {0, 5}}});
  auto small = Polygon({{{2, 1}, {4, 1}, {4, 3}, {2, 3}}});
  auto far = Polygon({{{500000, 6000000}, {501000, 6000000}, {501000, 6000500}}});
  auto huge = Polygon({Square(-5e8, -5e8, 1e9)});
  auto speck = Polygon({Square(0, 0, 1e-3)});
  auto vast = Polygon({Square(0, 0, 1e15)});
  auto twoUnits = Polygon({Square(5e14, 5e14, 2)});

  const struct {
    TGIS_Shape* a;
    TGIS_Shape* b;
    double tolerance;
    double expected;
    double interTolerance;
  } cases[] = {
      {wide.get(), small.get(), 0, 2.82842712474619e-13, 2.82842712474619e-13},
      // Far from the origin the size-derived tolerance grows tenfold per decimal digit of the
      // smaller coordinate beyond a thousand (500000 -> 500: three times).
      {far.get(), nullptr, 0, 2.82842712474619e-08, 2.82842712474619e-08},
      // Never above a millionth of the smaller operand's size (1e-9 rather than 2.8e-5), then
      // raised to the coordinates' precision: eight units in the last place of 5e8 (2^-24).
      {huge.get(), speck.get(), 0, 8 * 0x1p-24, 1e-9},
      // Beside coordinates of 1e15, where doubles lie an eighth apart, an operand two units
      // across holds that floor to a quarter of its size (0.5 rather than 1).
      {vast.get(), twoUnits.get(), 0, 0.5, 2e-6},
      // A user tolerance above 0.49 of the larger height is lowered to it.
      {wide.get(), small.get(), 4, 0.49 * 5, 2.82842712474619e-13},
      // Both operands missing: a zero tolerance becomes 1e-15, a set one stays.
      {nullptr, nullptr, 0, 1e-15, 0},
      {nullptr, nullptr, 0.5, 0.5, 0},
  };
  for (const auto& c : cases) {
    TGIS_Topology engine;
    engine.SetTolerance(c.tolerance);
    engine.pshape1 = c.a;
    engine.pshape2 = c.b;
    ASSERT_TRUE(engine.PrepareTolerance());
    EXPECT_NEAR(engine.Tolerance(), c.expected, c.expected * 1e-12) << c.tolerance;
    EXPECT_NEAR(engine.interTolerance, c.interTolerance, c.interTolerance * 1e-12);
    EXPECT_DOUBLE_EQ(engine.gridStep, engine.Tolerance() / 2 * 0.7071067811865476);
  }
  TGIS_Topology engine;
  engine.pshape1 = wide.get();
  engine.pshape2 = small.get();
  engine.PrepareTolerance();
  EXPECT_NEAR(engine.gridStep, 1e-13, 1e-25);
}

TEST(Topology, PrepareToleranceRefusesOperandsWithoutAFiniteExtent) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (const double bad : {inf, -inf, nan}) {
    auto shape = Polygon({{{0, 0}, {bad, 0}, {bad, bad}}});
    auto sound = Polygon({Square(0, 0, 1)});
    TGIS_Topology engine;
    engine.SetTolerance(0.25);
    engine.pshape1 = sound.get();
    engine.pshape2 = shape.get();
    EXPECT_FALSE(engine.PrepareTolerance()) << bad;
    EXPECT_EQ(engine.Tolerance(), 0.25);
  }
  // Finite coordinates whose differences' products overflow are refused as well; up to the
  // largest the engine computes with, the tolerance is finite.
  auto huge = Polygon({{{-1e300, -1e300}, {1e300, -1e300}, {1e300, 1e300}}});
  TGIS_Topology refusing;
  refusing.pshape1 = huge.get();
  EXPECT_FALSE(refusing.PrepareTolerance());
  auto large = Polygon({{{-1e150, -1e150}, {1e150, -1e150}, {1e150, 1e150}}});
  TGIS_Topology engine;
  engine.pshape1 = large.get();
  ASSERT_TRUE(engine.PrepareTolerance());
  EXPECT_TRUE(std::isfinite(engine.Tolerance()));
}

TEST(Topology, MakeTinyPolygonAroundCoincidentPoints) {
  TGIS_Topology engine;
  engine.SetTolerance(1);
  auto degenerate = Polygon({{{0, 0}, {0, 0}, {0, 0}}});
  const auto tiny = engine.MakeTinyPolygon(*degenerate);
  ASSERT_TRUE(tiny);
  const Ring expected = {{-0.75, -0.75}, {-1.5, 0}, {0, 0}, {0.75, -0.75}, {-0.75, -0.75}};
  ASSERT_EQ(tiny->GetPartSize(0), 5);
  for (int i = 0; i < 5; ++i) {
    EXPECT_DOUBLE_EQ(tiny->GetPoint(0, i).X, expected[static_cast<std::size_t>(i)].X) << i;
    EXPECT_DOUBLE_EQ(tiny->GetPoint(0, i).Y, expected[static_cast<std::size_t>(i)].Y) << i;
  }
  const auto arc = engine.MakeTinyArc(*degenerate);
  ASSERT_TRUE(arc);
  EXPECT_DOUBLE_EQ(arc->GetPoint(0, 1).X, 1.5);
  EXPECT_DOUBLE_EQ(arc->GetPoint(0, 1).Y, 1.5);
  TGIS_ShapePolygon empty;
  EXPECT_FALSE(engine.MakeTinyPolygon(empty));
}

TEST(Topology, MasksAcceptOnlyEmptyOrFreeCells) {
  const struct {
    std::string pattern;
    bool row;
    bool expected;
    std::string after;
  } cases[] = {
      {"FF*T", true, true, "***T"},
      {"F1", true, false, "*1"},
      {"", true, true, ""},
      {"fF*0FFT12", true, true, "***0FFT12"},
      {"F**F**F**", false, true, "*********"},
      {"F**T**F**", false, false, "***T**F**"},
      {"F2", false, true, "*2"},
  };
  for (auto c : cases) {
    const bool result =
        c.row ? TGIS_Topology::MaskFirstRow(c.pattern) : TGIS_Topology::MaskFirstColumn(c.pattern);
    EXPECT_EQ(result, c.expected) << c.after;
    EXPECT_EQ(c.pattern, c.after);
  }
}

TEST(Topology, CopyPartsAppendsEveryPartOptionallyReversed) {
  TGIS_Topology engine;
  auto source = Line({{{0, 0}, {1, 0}, {2, 1}}, {{5, 5}, {6, 6}}});
  TGIS_ShapeArc target;
  engine.CopyParts(&target, source.get(), true);
  ASSERT_EQ(target.GetNumParts(), 2);
  EXPECT_DOUBLE_EQ(target.GetPoint(0, 0).X, 2);
  EXPECT_DOUBLE_EQ(target.GetPoint(1, 1).X, 5);
  TGIS_ShapePoint point;
  engine.CopyParts(&point, source.get());
  EXPECT_TRUE(point.IsEmpty());
}

}  // namespace

namespace {

// A comb of `_teeth` thin teeth along X (upright teeth) or along Y: two combs across each other
// cross in four points per pair of teeth, far more crossings than vertices.
Ring Comb(int _teeth, bool _upright) {
  Ring ring;
  for (int k = 0; k < _teeth; ++k) {
    const double at = k * 1.0;
    ring.push_back({at, 0});
    ring.push_back({at, 100});
    ring.push_back({at + 0.5, 100});
    ring.push_back({at + 0.5, 0});
  }
  ring.push_back({_teeth * 1.0, -1});
  ring.push_back({0, -1});
  if (!_upright)
    for (TGIS_Point& p : ring) std::swap(p.X, p.Y);
  return ring;
}

TEST(TopologyAbort, FailedAndEmptyAreToldApart) {
  auto a = Polygon({Square(0, 0, 2)});
  auto apart = Polygon({Square(5, 5, 1)});
  auto across = Polygon({Square(1, 1, 2)});
  TGIS_Topology engine;

  // Empty: no result, nothing cut short.
  EXPECT_EQ(engine.Intersection(a.get(), apart.get()), nullptr);
  EXPECT_EQ(engine.AbortReason(), gisTopologyAbortNone);

  // The user's abort through the progress callback.
  engine.SetOnBusy([](void*, std::int32_t, std::int32_t, bool& _abort) { _abort = true; });
  EXPECT_EQ(engine.MakeBuffer(a.get(), 1), nullptr);
  EXPECT_EQ(engine.AbortReason(), gisTopologyAbortUser);
  EXPECT_EQ(engine.UnionOnList({a.get(), across.get(), apart.get()}), nullptr);
  EXPECT_EQ(engine.AbortReason(), gisTopologyAbortUser);
  engine.SetOnBusy(nullptr);

  // The next operation that runs to its end clears the reason.
  EXPECT_NE(engine.Union(a.get(), across.get()), nullptr);
  EXPECT_EQ(engine.AbortReason(), gisTopologyAbortNone);

  // Crossings far more than the vertices (10,000 of them for 404 vertices) pay for their own
  // passes: the overlay answers. Each comb holds 50 teeth of 0.5 x 100 on a base of 49.75; every
  // tooth overlaps every tooth of the other in a square of 0.5.
  auto upright = Polygon({Comb(50, true)});
  auto level = Polygon({Comb(50, false)});
  const struct {
    TGIS_TopologyCombineType type;
    double area;
  } combs[] = {{gisTopologyCombineTypeIntersection, 625},
               {gisTopologyCombineTypeUnion, 2 * 2549.75 - 625}};
  for (const auto& c : combs) {
    const auto result = engine.Combine(upright.get(), level.get(), c.type);
    ASSERT_NE(result, nullptr) << c.type;
    EXPECT_NEAR(result->Area(), c.area, 1e-9 * c.area) << c.type;
    EXPECT_EQ(engine.AbortReason(), gisTopologyAbortNone);
  }
}

}  // namespace
