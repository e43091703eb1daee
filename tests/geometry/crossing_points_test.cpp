// The points where two shapes meet, and the layer-free copy of a shape.

#include <gtest/gtest.h>

#include "relate_fixtures.h"
#include "shapes/shape_complex.h"

namespace {

using namespace geometry_test;

// Copies the points out, so the list may belong to a temporary that ends with the calling
// expression. A null list gives an empty ring.
Ring PointsOf(const TGIS_PointList* _list) {
  Ring points;
  for (int i = 0; _list && i < _list->Count(); ++i) points.push_back(_list->getItem(i));
  return points;
}

TEST(GetCrossings, LinesPolygonsAndPoints) {
  auto line = Line({{{0, 0}, {10, 0}}});
  auto crossing = Line({{{5, -5}, {5, 5}}});
  auto apart = Line({{{0, 5}, {10, 5}}});
  auto square = Polygon({Square(2, -2, 4)});
  TGIS_Topology engine;
  EXPECT_EQ(PointsOf(engine.GetCrossings(line.get(), crossing.get()).get()), (Ring{{5, 0}}));
  // Lines that never meet yield null rather than an empty list, and so does a missing second
  // shape.
  EXPECT_EQ(engine.GetCrossings(line.get(), apart.get()), nullptr);
  EXPECT_EQ(engine.GetCrossings(line.get(), nullptr), nullptr);
  // The same engine serves several calls here, so no contour may remain set after one.
  EXPECT_FALSE(engine.contour1);
  EXPECT_FALSE(engine.contour2);
  // The outline of a polygon crossed twice.
  EXPECT_EQ(PointsOf(engine.GetCrossings(square.get(), line.get()).get()), (Ring{{2, 0}, {6, 0}}));

  // A multipoint against a polygon: its points strictly inside, in its order.
  auto points = MultiPoint({{5, 1}, {2, 0}, {20, 20}, {3, -1}});
  // The square spans x 2 to 6 and y -2 to 2: (2, 0) lies on its left edge and is left out, as is
  // (20, 20) outside.
  EXPECT_EQ(PointsOf(engine.GetCrossings(points.get(), square.get()).get()),
            (Ring{{5, 1}, {3, -1}}));
  EXPECT_EQ(engine.pshapePrepared, square.get());
}

TEST(GetCrossings, LineEndingOnAnotherLineIsReportedWhicheverItsEnd) {
  auto line = Line({{{0, 0}, {10, 0}}});
  // The touching point (5, 0) is once the last vertex and once the first, and each chain is asked
  // in both argument orders.
  const Ring ends[] = {{{5, 5}, {5, 0}}, {{5, 0}, {5, 5}}};
  for (const Ring& chain : ends) {
    auto ending = Line({chain});
    TGIS_Topology engine;
    EXPECT_EQ(PointsOf(engine.GetCrossings(ending.get(), line.get()).get()), (Ring{{5, 0}}));
    EXPECT_EQ(PointsOf(engine.GetCrossings(line.get(), ending.get()).get()), (Ring{{5, 0}}));
  }
}

TEST(GetCrossings, LongLinesAreCutIntoPiecesWithoutLosingACrossing) {
  Ring zigzag;
  for (int i = 0; i <= 2500; ++i) zigzag.push_back({i * 1.0, i % 2 == 0 ? -1.0 : 1.0});
  auto long_line = Line({zigzag});
  // At y 0.5 each of the 2500 strokes is crossed once, away from its vertices: the first at x
  // 0.75, the second at x 1.25. A crossing lost or doubled where pieces join would change the
  // count.
  auto axis = Line({{{-1, 0.5}, {2501, 0.5}}});
  TGIS_Topology engine;
  const auto crossings = engine.GetCrossings(axis.get(), long_line.get());
  ASSERT_TRUE(crossings);
  EXPECT_EQ(crossings->Count(), 2500);
}

TEST(MakeDetachedCopy, CopiesThePointsWithoutTheLayer) {
  auto line = Line({{{0, 0}, {10, 0}}, {{1, 1}, {2, 2}, {3, 1}}});
  const auto copy = TGIS_Topology::MakeDetachedCopy(line.get());
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->ShapeType(), gisShapeTypeArc);
  EXPECT_EQ(copy->Layer(), nullptr);
  EXPECT_EQ(copy->Uid(), 0);
  EXPECT_EQ(copy->LockLevel(), gisLockNone);
  ASSERT_EQ(copy->GetNumParts(), 2);
  // The last vertex of the second part shows that the parts keep their order and full length.
  EXPECT_EQ(copy->GetPoint(1, 2), (TGIS_Point{3, 1}));
  EXPECT_EQ(TGIS_Topology::MakeDetachedCopy(nullptr), nullptr);
  TGIS_ShapeComplex complex;
  EXPECT_EQ(TGIS_Topology::MakeDetachedCopy(&complex), nullptr);
  EXPECT_EQ(TGIS_Topology::MakeDetachedCopy(Point(1, 2).get())->GetPoint(0, 0), (TGIS_Point{1, 2}));
}

}  // namespace
