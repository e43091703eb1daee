// Checking and repair of shapes: the repair of lines and polygons from their contours, the
// nesting status of rings, the cleaning of needless vertices and the removal of loops.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <span>
#include <vector>

#include "foundation/exception.h"
#include "geometry/wkt_reader.h"
#include "geometry/wkt_writer.h"
#include "overlay_fixtures.h"
#include "relate_fixtures.h"

namespace {

using namespace geometry_test;

// The message number of what `_call` raises; 0 when it raises nothing.
template <typename Call>
int RaisedNumber(Call _call) {
  try {
    _call();
  } catch (const EGIS_Exception& e) {
    return std::atoi(e.Message().substr(0, 4).c_str());
  }
  return 0;
}

const Ring kBowTie{{0, 0}, {2, 2}, {2, 0}, {0, 2}};

TEST(FixShape, PointsComeBackUnchanged) {
  TGIS_Topology engine;
  auto point = Point(3, 4);
  auto points = MultiPoint({{1, 1}, {2, 2}});
  TGIS_Shape* const shapes[] = {point.get(), points.get()};
  for (TGIS_Shape* shape : shapes) {
    bool wasfixed = true;
    EXPECT_EQ(engine.FixShapeEx(shape, wasfixed), shape);
    EXPECT_FALSE(wasfixed);
    auto copy = engine.FixShapeCopy(shape);
    ASSERT_TRUE(copy);
    EXPECT_EQ(PartsOf(*copy), PartsOf(*shape));
    EXPECT_TRUE(engine.CheckShape(shape));
  }
  EXPECT_EQ(engine.FixShape(nullptr), nullptr);
  EXPECT_TRUE(engine.CheckShape(nullptr));
}

TEST(FixShape, AValidPolygonIsRewrittenAndPassesTheCheck) {
  TGIS_Topology engine;
  auto polygon = Polygon({Square(0, 0, 4), Square(1, 1, 2, true)});
  EXPECT_TRUE(engine.CheckShape(polygon.get()));
  bool wasfixed = true;
  EXPECT_EQ(engine.FixShapeEx(polygon.get(), wasfixed), polygon.get());
  EXPECT_FALSE(wasfixed);
  EXPECT_TRUE(polygon->IsFixed());
  EXPECT_EQ(RingAreas(polygon.get()), (std::vector<double>{-16, 4}));
}

TEST(FixShape, ABowTieFailsTheCheckAndBecomesTwoRings) {
  TGIS_Topology engine;
  auto polygon = Polygon({kBowTie});
  EXPECT_FALSE(engine.CheckShape(polygon.get()));
  EXPECT_EQ(polygon->GetNumParts(), 1) << "the check leaves the shape alone";
  bool wasfixed = false;
  auto copy = engine.FixShapeExCopy(polygon.get(), wasfixed);
  EXPECT_TRUE(wasfixed);
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->Uid(), 0);
  EXPECT_EQ(RingAreas(copy.get()), (std::vector<double>{-1, -1}));
  engine.FixShape(polygon.get());
  EXPECT_EQ(PartsOf(*polygon), PartsOf(*copy));
  EXPECT_TRUE(engine.CheckShape(polygon.get()));
}

// A repair into a copy leaves the shape as typed and unmarked, so that later work still turns
// its rings: squares touching at a corner, typed counter-clockwise, whose repaired copy turns
// them round once equalled the shape by no rule but a chance inner point.
TEST(FixShape, ACopyLeavesTheShapeUnfixedAndEqualToIt) {
  TGIS_Topology engine;
  auto polygon = Polygon({Square(1, -2, 2, true), Square(3, 0, 2, true)});
  auto copy = engine.FixShapeCopy(polygon.get());
  ASSERT_TRUE(copy);
  EXPECT_FALSE(polygon->IsFixed());
  EXPECT_TRUE(copy->IsFixed());
  EXPECT_TRUE(engine.Equality(copy.get(), polygon.get()));
  EXPECT_TRUE(engine.Relate(copy.get(), polygon.get(), "2FFF1FFF2"));
}

TEST(FixShape, SelfCrossingRingsBecomeTheEvenOddRegionInRingsThatNeverTouchThemselves) {
  // Where the region touches itself at a point its rings part there: points of a star meeting
  // at corners are outer rings of their own, a loop running round inside the ring is a hole.
  struct Case {
    const char* what;
    Ring ring;
    int outer;
    int holes;
    double area;
  };
  const Case cases[] = {
      {"pentagram", {{0, 0}, {2, 6}, {4, 0}, {-1, 4}, {5, 4}}, 5, 0, 8.47719298245614},
      {"loop inside", {{0, 0}, {10, 0}, {10, 10}, {5, 10}, {3, 5}, {7, 5}, {5, 10}, {0, 10}}, 1, 1,
       90},
      {"loop outside", {{0, 0}, {4, 0}, {2, 2}, {4, 4}, {0, 4}, {2, 2}}, 2, 0, 8},
      // Run twice, the shared edge bounds nothing by the even-odd rule: one rectangle.
      {"stretch run twice", {{0, 0}, {4, 0}, {4, 4}, {0, 4}, {0, 0}, {4, 0}, {4, -4}, {0, -4}}, 1,
       0, 32},
  };
  for (const Case& c : cases) {
    TGIS_Topology engine;
    auto polygon = Polygon({c.ring});
    auto fixed = engine.FixShapeCopy(polygon.get());
    ASSERT_TRUE(fixed) << c.what;
    int outer = 0;
    int holes = 0;
    double area = 0;
    for (const Ring& ring : PartsOf(*fixed)) {
      const double signedArea = SignedArea(ring);
      (signedArea < 0 ? outer : holes) += 1;
      area -= signedArea;
      for (std::size_t i = 0; i + 1 < ring.size(); ++i)
        for (std::size_t j = i + 1; j + 1 < ring.size(); ++j)
          EXPECT_FALSE(ring[i].X == ring[j].X && ring[i].Y == ring[j].Y)
              << c.what << ": a ring passes " << ring[i].X << ' ' << ring[i].Y << " twice";
    }
    EXPECT_EQ(outer, c.outer) << c.what;
    EXPECT_EQ(holes, c.holes) << c.what;
    EXPECT_NEAR(area, c.area, 1e-12 * c.area) << c.what;
  }
}

TEST(FixShape, ARepairedSelfCrossingRingKeepsZAndMOfItsCorners) {
  TGIS_Topology engine;
  auto polygon = GisTryCreateShapeFromWKT("POLYGON ZM((0 0 1 2,2 2 3 4,2 0 5 6,0 2 7 8,0 0 1 2))");
  ASSERT_TRUE(polygon);
  auto fixed = engine.FixShapeCopy(polygon.get());
  ASSERT_TRUE(fixed);
  // The crossing point is made: the mean of the Z and M along its two edges (GEOS: Z 4).
  EXPECT_EQ(geometry::ExportShapeToWKT(*fixed),
            "MULTIPOLYGON ZM(((1 1 4 5,0 0 1 2,0 2 7 8,1 1 4 5)),((1 1 4 5,2 2 3 4,2 0 5 6,1 1 4 5)))");
}

TEST(FixShape, RingsLyingOnEachOtherCancelAndFailTheCheck) {
  // By the even-odd rule a ring typed twice encloses nothing: the repair drops both copies, and
  // the check tells the shape needs it. A ring inside another but smaller stays an island.
  const Ring hole = Square(2, 2, 2, true);
  const Ring holeTurned{{4, 4}, {4, 2}, {2, 2}, {2, 4}};
  const struct {
    const char* what;
    std::vector<Ring> rings;
    std::vector<double> repaired;
  } cases[] = {
      {"a hole typed twice", {Square(0, 0, 10), hole, hole}, {-100}},
      {"the second copy turned round", {Square(0, 0, 10), hole, holeTurned}, {-100}},
      {"a hole typed three times", {Square(0, 0, 10), hole, hole, hole}, {-100, 4}},
      {"a copy after another hole", {Square(0, 0, 10), hole, Square(6, 6, 2, true), hole},
       {-100, 4}},
      {"the outer ring typed twice", {Square(0, 0, 10), Square(0, 0, 10)}, {}},
  };
  for (const auto& c : cases) {
    TGIS_Topology engine;
    auto polygon = Polygon(c.rings);
    EXPECT_FALSE(engine.CheckShape(polygon.get())) << c.what;
    bool wasfixed = false;
    auto copy = engine.FixShapeExCopy(polygon.get(), wasfixed);
    EXPECT_TRUE(wasfixed) << c.what;
    EXPECT_EQ(engine.AbortReason(), gisTopologyAbortNone) << c.what;
    EXPECT_EQ(RingAreas(copy.get()), c.repaired) << c.what;
  }
  TGIS_Topology engine;
  auto island = Polygon({Square(0, 0, 10), Square(2, 2, 4, true), Square(3, 3, 2)});
  EXPECT_TRUE(engine.CheckShape(island.get()));
}

TEST(FixShape, RingsRunningAlongEachOtherBecomeRingsThatKeepApart) {
  // Rings sharing a stretch of boundary, or crossing each other, bound the region their edges
  // bound by the even-odd rule; nested as typed they came out still lying on each other (a hole
  // along its outer ring's side), which no reader takes as a polygon.
  const struct {
    const char* what;
    std::vector<Ring> rings;
    std::vector<double> repaired;
  } cases[] = {
      {"a hole along a side", {Square(0, 0, 10), {{0, 2}, {0, 5}, {5, 5}, {5, 2}}}, {-85}},
      {"a hole in a corner", {Square(0, 0, 10), Square(0, 0, 5, true)}, {-75}},
      {"holes sharing a side", {Square(0, 0, 10), Square(2, 2, 3, true), Square(5, 2, 3, true)},
       {-100, 18}},
      {"outer rings crossing", {Square(0, 0, 10), Square(5, 5, 10)}, {-75, -75}},
  };
  for (const auto& c : cases) {
    TGIS_Topology engine;
    auto polygon = Polygon(c.rings);
    EXPECT_FALSE(engine.CheckShape(polygon.get())) << c.what;
    auto copy = engine.FixShapeCopy(polygon.get());
    ASSERT_TRUE(copy) << c.what;
    EXPECT_EQ(RingAreas(copy.get()), c.repaired) << c.what;
    EXPECT_TRUE(engine.CheckShape(copy.get())) << c.what;
  }
  // Rings meeting at a point only are a valid polygon and stay as typed.
  TGIS_Topology engine;
  auto touching = Polygon({Square(0, 0, 10), {{0, 0}, {2, 1}, {1, 2}}});
  EXPECT_TRUE(engine.CheckShape(touching.get()));
}

// A ring whose corners all lie on one line bounds nothing, however it runs along it: the repair
// leaves it out alone, as a hole or as a polygon of its own (GEOS's make_valid keeps only a line
// there), and so does an overlay with nothing, which answers for the repaired operand.
TEST(FixShape, RingsOnOneLineAreLeftOut) {
  const Ring flat{{0, 0}, {5, 5}, {10, 10}};
  const Ring back{{1, 1}, {3, 3}, {2, 2}, {4, 4}};
  const struct {
    const char* what;
    std::vector<Ring> rings;
    std::vector<double> repaired;
  } cases[] = {
      {"alone", {flat}, {}},
      {"running back along itself", {back}, {}},
      {"a hole", {Square(0, 0, 10), back}, {-100}},
      {"a hole across the outer ring", {Square(0, 0, 10), {{8, 8}, {10, 10}, {12, 12}}}, {-100}},
      {"a polygon of its own", {Square(0, 0, 10), {{20, 20}, {25, 25}, {30, 30}}}, {-100}},
  };
  for (const auto& c : cases) {
    TGIS_Topology engine;
    auto polygon = Polygon(c.rings);
    EXPECT_FALSE(engine.CheckShape(polygon.get())) << c.what;
    auto copy = engine.FixShapeCopy(polygon.get());
    EXPECT_EQ(copy ? RingAreas(copy.get()) : std::vector<double>{}, c.repaired) << c.what;
    auto nothing = Polygon({});
    auto unioned = engine.Union(polygon.get(), nothing.get());
    EXPECT_EQ(unioned ? RingAreas(unioned.get()) : std::vector<double>{}, c.repaired) << c.what;
  }
}

TEST(FixShape, ALineCrossingItselfIsCutAtTheCrossing) {
  TGIS_Topology engine;
  auto line = Line({{{0, 0}, {2, 2}, {2, 0}, {0, 2}}});
  bool wasfixed = false;
  auto fixed = engine.FixShapeExCopy(line.get(), wasfixed);
  EXPECT_TRUE(wasfixed);
  ASSERT_TRUE(fixed);
  EXPECT_EQ(fixed->ShapeType(), gisShapeTypeArc);
  EXPECT_EQ(fixed->GetNumParts(), 2);
}

TEST(FixShape, ForcedFixingKeepsADegenerateRing) {
  TGIS_Topology engine;
  auto polygon = Polygon({Square(0, 0, 4), {{10, 10}, {10, 11}}});
  bool wasfixed = false;
  EXPECT_EQ(engine.FixShapeExCopy(polygon.get(), wasfixed)->GetNumParts(), 1);
  EXPECT_EQ(engine.FixShapeExCopy(polygon.get(), wasfixed, true)->GetNumParts(), 2);
  EXPECT_TRUE(wasfixed);
  EXPECT_FALSE(engine.forceFix);
}

TEST(FixShape, LockLevelsComeBackOnEveryPath) {
  TGIS_Topology engine;
  auto polygon = Polygon({kBowTie});
  polygon->Lock(gisLockExtent);
  engine.FixShape(polygon.get());
  EXPECT_EQ(polygon->LockLevel(), gisLockExtent);
  polygon->Unlock();
  engine.FixShape(polygon.get());
  EXPECT_EQ(polygon->LockLevel(), gisLockNone);

  // A shape mapped onto a reader's buffer cannot be rewritten.
  // The record: its box, one part of five points starting at 0, and the points.
  std::vector<std::byte> parts(4 * sizeof(double) + 3 * sizeof(std::int32_t));
  const double box[] = {0, 0, 2, 2};
  const std::int32_t counts[] = {1, 5, 0};
  std::memcpy(parts.data(), box, sizeof box);
  std::memcpy(parts.data() + sizeof box, counts, sizeof counts);
  const double points[] = {0, 0, 2, 2, 2, 0, 0, 2, 0, 0};
  shapes::RecordBlocks blocks;
  blocks.Parts = parts;
  blocks.Points = std::as_bytes(std::span(points));
  TGIS_ShapePolygon mapped(nullptr, blocks, true, 1, nullptr);
  ASSERT_TRUE(mapped.IsMapped());
  mapped.Lock(gisLockExtent);
  EXPECT_EQ(RaisedNumber([&] { engine.FixShape(&mapped); }), 60);
  EXPECT_EQ(mapped.LockLevel(), gisLockExtent);
  EXPECT_EQ(mapped.GetNumPoints(), 5);
  EXPECT_EQ(engine.pshape1, nullptr);
  EXPECT_FALSE(engine.CheckShape(&mapped)) << "a copy can always be made";
}

TEST(PartStatus, TellsOuterRingsHolesAndIslands) {
  TGIS_Topology engine;
  auto polygon = Polygon({Square(0, 0, 10), Square(2, 2, 6), Square(4, 4, 2), Square(20, 0, 2)});
  polygon->Lock(gisLockExtent);
  struct Case {
    int part;
    int status;
    int parent;
  };
  for (const Case& c : {Case{0, 0, -1}, Case{1, -1, 0}, Case{2, 1, 1}, Case{3, 0, -1},
                        Case{4, 0, -1}, Case{-1, 0, -1}}) {
    int parent = 99;
    EXPECT_EQ(engine.PartStatus(polygon.get(), c.part, parent), c.status) << "part " << c.part;
    EXPECT_EQ(parent, c.parent) << "part " << c.part;
    EXPECT_EQ(polygon->LockLevel(), gisLockExtent);
  }
  const T_Contour* built = engine.contour1.get();
  int parent = 0;
  engine.PartStatus(polygon.get(), 1, parent);
  EXPECT_EQ(engine.contour1.get(), built) << "the nesting is built once per shape";
  EXPECT_EQ(engine.PartStatus(Line({{{0, 0}, {1, 1}}}).get(), 0, parent), 0);
  EXPECT_EQ(parent, -1);
}

TEST(PartStatus, NumbersRingsAsTheShapeGivesThemPastADroppedDegenerateRing) {
  TGIS_Topology engine;
  // Part 0 is a sliver of two points, which the contour leaves out.
  auto polygon = Polygon({{{50, 50}, {51, 51}}, Square(0, 0, 10), Square(2, 2, 6)});
  int parent = 99;
  EXPECT_EQ(engine.PartStatus(polygon.get(), 0, parent), 0);
  EXPECT_EQ(engine.PartStatus(polygon.get(), 1, parent), 0);
  EXPECT_EQ(engine.PartStatus(polygon.get(), 2, parent), -1);
  EXPECT_EQ(parent, 1);
}

TEST(ClearShape, DropsVerticesThatAddNothing) {
  struct Case {
    const char* name;
    bool polygon;
    double tolerance;
    Ring input;
    Ring expected;
  };
  const Case cases[] = {
      {"square with points on its sides", true, 0,
       {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}, {1, 2}, {0, 2}, {0, 1}},
       {{0, 0}, {2, 0}, {2, 2}, {0, 2}}},
      {"ring starting on a side", true, 0,
       {{1, 0}, {2, 0}, {2, 2}, {0, 2}, {0, 0}},
       {{2, 0}, {2, 2}, {0, 2}, {0, 0}}},
      {"vertex near the part's end", false, 0.1,
       {{0, 0}, {5, 5}, {10, 0}, {10.05, 0}, {10, 0.02}},
       {{0, 0}, {5, 5}, {10, 0.02}}},
      {"vertex near the last one kept", false, 0.1, {{0, 0}, {5, 5}, {5.06, 4.94}, {10, 0}},
       {{0, 0}, {5, 5}, {10, 0}}},
      {"slight bend within the tolerance", false, 0.1, {{0, 0}, {5, 0.05}, {10, 0}},
       {{0, 0}, {10, 0}}},
      {"straight two-point line", false, 0, {{0, 0}, {3, 4}}, {{0, 0}, {3, 4}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TGIS_Topology engine;
    engine.SetTolerance(c.tolerance);
    std::unique_ptr<TGIS_Shape> shape;
    if (c.polygon)
      shape = Polygon({c.input});
    else
      shape = Line({c.input});
    auto copy = engine.ClearShapeCopy(shape.get());
    ASSERT_TRUE(copy);
    EXPECT_EQ(PartsOf(*copy), std::vector<Ring>{c.expected});
    EXPECT_EQ(PartsOf(*shape), std::vector<Ring>{c.input}) << "the copy leaves the shape alone";
    EXPECT_EQ(engine.ClearShape(shape.get()), shape.get());
    EXPECT_EQ(PartsOf(*shape), std::vector<Ring>{c.expected});
  }
}

TEST(ClearShape, NothingLeftRaisesAndOtherKindsGiveNull) {
  TGIS_Topology engine;
  for (const Ring& ring : {Ring{{1, 0}, {2, 0}, {0, 0}}, Ring{{0, 0}, {1, 0}, {2, 0}},
                           Ring{{0, 0}, {1, 1}, {2, 2}, {3, 3}}}) {
    auto polygon = Polygon({ring});
    EXPECT_EQ(RaisedNumber([&] { engine.ClearShapeCopy(polygon.get()); }), 151);
    EXPECT_EQ(polygon->GetNumPoints(), static_cast<int>(ring.size()) + 1);
    EXPECT_EQ(RaisedNumber([&] { engine.ClearShape(polygon.get()); }), 151);
    EXPECT_EQ(polygon->GetNumPoints(), 0) << "in place the shape is left empty";
  }
  EXPECT_EQ(engine.ClearShape(Point(1, 1).get()), nullptr);
  EXPECT_EQ(engine.ClearShapeCopy(MultiPoint({{1, 1}}).get()), nullptr);
}

TEST(FindAndDeleteLoops, CutsLoopsAndCrossings) {
  struct Case {
    const char* name;
    bool polygon;
    Ring input;
    Ring expected;
  };
  const Case cases[] = {
      {"line through an earlier vertex", false,
       {{0, 0}, {2, 0}, {3, 1}, {2, 0.001}, {4, 0}}, {{0, 0}, {2, 0}, {4, 0}}},
      {"line crossing itself", false, {{0, 0}, {4, 0}, {4, 2}, {2, -2}}, {{0, 0}, {3, 0}, {2, -2}}},
      {"figure-eight ring", true, {{0, 0}, {2, 2}, {2, 0}, {0, 2}}, {{0, 0}, {1, 1}, {0, 2}}},
      {"simple ring", true, {{0, 0}, {0, 2}, {2, 2}, {2, 0}}, {{0, 0}, {0, 2}, {2, 2}, {2, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TGIS_Topology engine;
    engine.SetTolerance(0.01);
    std::unique_ptr<TGIS_Shape> shape;
    if (c.polygon)
      shape = Polygon({c.input});
    else
      shape = Line({c.input});
    auto copy = engine.FindAndDeleteLoopsCopy(shape.get());
    ASSERT_TRUE(copy);
    EXPECT_EQ(PartsOf(*copy), std::vector<Ring>{c.expected});
    engine.FindAndDeleteLoops(shape.get());
    EXPECT_EQ(PartsOf(*shape), std::vector<Ring>{c.expected});
  }
}

TEST(FindAndDeleteLoops, WrongKindsAndEmptyResultsRaise) {
  TGIS_Topology engine;
  EXPECT_EQ(RaisedNumber([&] { engine.FindAndDeleteLoops(Point(1, 1).get()); }), 10);
  EXPECT_EQ(RaisedNumber([&] { engine.FindAndDeleteLoopsCopy(nullptr); }), 10);
  engine.SetTolerance(0.5);
  auto line = Line({{{0, 0}, {0.1, 0}}});
  EXPECT_EQ(RaisedNumber([&] { engine.FindAndDeleteLoopsCopy(line.get()); }), 0);
  auto ring = Polygon({{{0, 0}, {5, 0}, {0.2, 0.2}}});
  EXPECT_EQ(RaisedNumber([&] { engine.FindAndDeleteLoopsCopy(ring.get()); }), 151);
}

}  // namespace
