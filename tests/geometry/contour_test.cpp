// Contours built from shapes: merging of close points, degenerate parts, forced repair, writing
// back, part reversal, suffix extents and joined views.

#include <gtest/gtest.h>

#include <limits>

#include "contour_fixtures.h"

namespace {

using namespace geometry_test;

TEST(Contour, UnitSquareGivesFourVerticesAndTwiceItsSignedArea) {
  for (const bool ccw : {false, true}) {
    auto square = Polygon({Square(0, 0, 1, ccw)});
    square->SetIsFixed(true);  // no orientation: the reading order stays
    TGIS_Topology engine;
    engine.SetTolerance(0.1);
    T_Contour contour(false, square.get(), engine);
    ASSERT_EQ(contour.PartsCount(), 1);
    EXPECT_EQ(contour.Count(), 4);
    EXPECT_EQ(WorkPoints(*contour.GetPart(0)), Square(0, 0, 1, ccw)) << ccw;
    EXPECT_DOUBLE_EQ(contour.GetPart(0)->SignedArea2, ccw ? 2 : -2);
    EXPECT_TRUE(ChainsConsistent(contour));
  }
}

TEST(Contour, ClosePointsMergeAndShortRingsDrop) {
  TGIS_Topology engine;
  engine.SetTolerance(0.1);
  const struct {
    Ring ring;
    int vertices;  // 0: the ring is dropped
  } cases[] = {
      {{{0, 0}, {0, 1}, {1, 0}}, 3},                      // a triangle (4 points closed)
      {{{0, 0}, {0, 1}, {0.05, 1}, {1, 0}}, 3},           // a point too near its predecessor
      {{{0, 0}, {0, 1}, {1, 0}, {0.05, 0.05}}, 3},        // trailing point on the first
      {{{0, 0}, {0, 1}}, 0},                              // 3 points closed: skipped
      {{{0, 0}, {0, 0.01}, {0.01, 0.01}, {0.02, 0}}, 0},  // collapses below three vertices
  };
  for (const auto& c : cases) {
    auto polygon = Polygon({c.ring});
    polygon->SetIsFixed(true);
    T_Contour contour(false, polygon.get(), engine);
    EXPECT_EQ(contour.Count(), c.vertices) << c.ring.size();
    EXPECT_EQ(contour.PartsCount(), c.vertices ? 1 : 0);
  }
}

TEST(Contour, ForcedRepairGivesCollapsedRingsExtraVertices) {
  TGIS_Topology engine;
  engine.SetTolerance(1);
  engine.forceFix = true;
  const struct {
    Ring ring;
    Ring expected;
  } cases[] = {
      // Collapses to one vertex: B is the last point read.
      {{{0, 0}, {0.1, 0}, {0.2, 0.1}, {0, 0.3}}, {{0, 0}, {1, 1.3}, {1, 0.3}}},
      // Collapses to two vertices: only the first extra vertex.
      {{{0, 0}, {5, 0}, {5.2, 0}, {0.1, 0.1}}, {{0, 0}, {5, 0}, {1.1, 1.1}}},
      // Fewer than three points: B is point 0.
      {{{2, 2}}, {{2, 2}, {3, 3}, {3, 2}}},
  };
  for (const auto& c : cases) {
    auto polygon = Polygon({c.ring});
    polygon->SetIsFixed(true);
    T_Contour contour(false, polygon.get(), engine);
    ASSERT_EQ(contour.PartsCount(), 1);
    EXPECT_EQ(WorkPoints(*contour.GetPart(0)), c.expected);
    EXPECT_TRUE(contour.isChanged);
    EXPECT_TRUE(ChainsConsistent(contour));
  }
}

TEST(Contour, OpenPartsDropZigZagsAndShortChains) {
  TGIS_Topology engine;
  engine.SetTolerance(1);  // gridStep09 = 0.318
  auto line = Line({{{0, 0}, {5, 0}, {0.2, 0.1}, {10, 0}}, {{3, 3}, {3.1, 3}}});
  T_Contour contour(true, line.get(), engine);
  ASSERT_EQ(contour.PartsCount(), 1);
  EXPECT_EQ(WorkPoints(*contour.GetPart(0)), (Ring{{0, 0}, {5, 0}, {10, 0}}));
  EXPECT_TRUE(contour.GetPart(0)->First()->IsChainStart());
  EXPECT_TRUE(ChainsConsistent(contour));

  engine.forceFix = true;
  T_Contour forced(true, line.get(), engine);
  ASSERT_EQ(forced.PartsCount(), 2);
  EXPECT_EQ(WorkPoints(*forced.GetPart(1)), (Ring{{3, 3}, {4.1, 4}}));
}

TEST(Contour, NonFiniteCoordinatesGiveAnEmptyContour) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  TGIS_Topology engine;
  engine.SetTolerance(0.1);
  for (const double bad : {nan, inf}) {
    auto polygon = Polygon({Square(0, 0, 4), {{1, 1}, {bad, 1}, {2, 2}, {1, 2}}});
    T_Contour closed(false, polygon.get(), engine, true, true);
    EXPECT_EQ(closed.Count(), 0);
    EXPECT_FALSE(closed.bmpGrid);
    EXPECT_FALSE(closed.IsPointInsideContour({2, 2}));
    auto line = Line({{{0, 0}, {1, bad}}});
    T_Contour open(true, line.get(), engine, true);
    EXPECT_EQ(open.Count(), 0);
  }
}

TEST(Contour, WriteToShapeClosesRingsAndMarksTheShapeFixed) {
  TGIS_Topology engine;
  engine.SetTolerance(0.1);
  auto polygon = Polygon({Square(0, 0, 2), Square(0.5, 0.5, 1, true)});
  T_Contour rings(false, polygon.get(), engine);
  TGIS_ShapePolygon out;
  out.Lock(gisLockExtent);
  rings.Write2Shape(&out);
  out.Unlock();
  ASSERT_EQ(out.GetNumParts(), 2);
  EXPECT_EQ(out.GetPartSize(0), 5);
  EXPECT_TRUE(GisPointsEqual(out.GetPoint(0, 0), out.GetPoint(0, 4)));
  EXPECT_TRUE(out.IsFixed());
  EXPECT_DOUBLE_EQ(out.Area(), 3);

  auto line = Line({{{0, 0}, {1, 0}, {2, 1}}});
  T_Contour chain(true, line.get(), engine);
  TGIS_ShapeArc arc;
  arc.Lock(gisLockExtent);
  chain.Write2Shape(&arc);
  arc.Unlock();
  EXPECT_EQ(arc.GetPartSize(0), 3);
  EXPECT_TRUE(arc.IsFixed());
}

TEST(Contour, ReversePartTwiceRestoresThePart) {
  TGIS_Topology engine;
  engine.SetTolerance(0.1);
  auto polygon = Polygon({{{0, 0}, {0, 3}, {2, 4}, {4, 1}}});
  polygon->SetIsFixed(true);
  T_Contour contour(false, polygon.get(), engine);
  T_ContourPart* part = contour.GetPart(0);
  const Ring before = WorkPoints(*part);
  const double area = part->SignedArea2;
  contour.ReversePart(part);
  EXPECT_EQ(part->SignedArea2, -area);
  EXPECT_TRUE(part->PartChanged);
  EXPECT_EQ(part->First()->WorkPoint2, (TGIS_Point{4, 1}));
  EXPECT_EQ(part->First()->NextVertex->WorkPoint2, (TGIS_Point{2, 4}));
  EXPECT_TRUE(ChainsConsistent(contour));
  contour.ReversePart(part);
  EXPECT_EQ(WorkPoints(*part), before);
  EXPECT_EQ(part->SignedArea2, area);
  EXPECT_FALSE(part->PartChanged);
  EXPECT_TRUE(ChainsConsistent(contour));
}

TEST(Contour, SuffixExtentsCoverTheRestAndShiftWithoutRecomputing) {
  TGIS_Topology engine;
  engine.SetTolerance(0.1);
  auto polygon = Polygon({{{0, 0}, {0, 10}, {5, 10}, {5, 5}, {8, 0}}});
  polygon->SetIsFixed(true);
  T_Contour contour(false, polygon.get(), engine);
  T_ContourPart& part = *contour.GetPart(0);
  part.SetExtents(1);
  ASSERT_GE(part.ExtentsArray.size(), 5u);
  // Entry 3: vertices 3, 4 and (for a ring) 0, widened by 1.
  EXPECT_TRUE(GisExtentsEqual(part.ExtentsArray[3], GisMakeExtent(-1, -1, 9, 6)));
  EXPECT_TRUE(GisExtentsEqual(part.ExtentsArray[0], GisMakeExtent(-1, -1, 9, 11)));
  const TGIS_Extent entry2 = part.ExtentsArray[2];
  part.InsertVertex(3, T_Vertex::At({6, 6, 0, 0}, &contour));
  part.SetExtents(1, 3, true);
  EXPECT_TRUE(GisExtentsEqual(part.ExtentsArray[3], entry2));  // shifted, not recomputed
  EXPECT_TRUE(GisExtentsEqual(part.ExtentsArray[4], GisMakeExtent(-1, -1, 9, 6)));
}

TEST(Contour, JoinedViewListsBothAndFreesNeither) {
  TGIS_Topology engine;
  engine.SetTolerance(0.1);
  auto a = Polygon({Square(0, 0, 1), Square(5, 5, 1)});
  auto b = Polygon({Square(10, 0, 1)});
  T_Contour first(false, a.get(), engine);
  T_Contour second(false, b.get(), engine);
  {
    std::unique_ptr<T_Contour> joined = first.JoinContour(second);
    EXPECT_EQ(joined->PartsCount(), 3);
    EXPECT_EQ(joined->GetPart(2), second.GetPart(0));
    EXPECT_TRUE(GisExtentsEqual(joined->Extent(), GisMakeExtent(0, 0, 11, 6)));
    EXPECT_TRUE(joined->IsPointInsideContour({10.5, 0.5}));
  }
  EXPECT_EQ(first.Count(), 8);
  EXPECT_EQ(second.Count(), 4);
}

}  // namespace
