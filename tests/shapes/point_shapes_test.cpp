/*
 * Pins down what point and multipoint shapes store and how they answer geometric questions. Shapes
 * are filled through AddPart and AddPoint, then asked for counts, extents and measures, clipped to
 * boxes, and compared with circles, lines and polygons. Borders count as inside in these cases,
 * and a clip that keeps no point returns null, not an empty shape.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "shapes/shape_arc.h"
#include "shapes/shape_multipoint.h"
#include "shapes/shape_point.h"
#include "shapes/shape_polygon.h"
#include "tests/shapes/fake_layer.h"

namespace {

using shapes_test::FakeLayer;

// AddPart alone already gives the shape one point at zero, so it is not empty; later points
// overwrite it instead of adding to it.
TEST(ShapePoint, HoldsZerosAfterAddPartAndAddPointReplaces) {
  TGIS_ShapePoint point;
  point.AddPart();
  EXPECT_FALSE(point.IsEmpty());
  EXPECT_EQ(point.GetNumPoints(), 1);
  EXPECT_EQ(point.GetPoint(0, 0).X, 0);
  point.AddPoint({3, 4});
  point.AddPoint({5, 6});
  EXPECT_EQ(point.GetNumPoints(), 1);
  // Part 5 and position 7 do not exist, yet the single point is returned.
  EXPECT_EQ(point.GetPoint(5, 7).X, 5);
  EXPECT_TRUE(GisExtentsEqual(point.Extent(), {5, 6, 5, 6}));
  EXPECT_EQ(point.PointsZMin(), 0);
  EXPECT_EQ(point.PointsMMax(), 0);
}

TEST(ShapePoint, AddPointWithoutAPartStartsOne) {
  TGIS_ShapePoint point;
  point.AddPoint({1, 2});
  EXPECT_EQ(point.GetNumParts(), 1);
  EXPECT_EQ(point.GetPoint(0, 0).Y, 2);
}

TEST(ShapePoint, MeasuresTheRecordByDimension) {
  TGIS_ShapePoint xym(gisDimensionXYM);
  xym.AddPart();
  xym.AddPoint3D({1, 2, 3, 4});
  // The 16 bytes are the two doubles X and Y; the measure is not counted in them.
  EXPECT_EQ(xym.PointsSize(), 16);
  EXPECT_EQ(xym.PointsMMin(), 4);
  EXPECT_EQ(xym.PointsMMax(), 4);
  // The Z of 3 passed in is dropped, because this dimension holds none.
  EXPECT_EQ(xym.GetPoint3D(0, 0).Z, 0);

  TGIS_ShapePoint xyzm(gisDimensionXYZM);
  xyzm.AddPart();
  xyzm.AddPoint3D({1, 2, 3, std::numeric_limits<double>::quiet_NaN()});
  EXPECT_EQ(xyzm.PointsZMax(), 3);
  EXPECT_TRUE(std::isnan(xyzm.GetPoint3D(0, 0).M));
}

TEST(ShapePoint, ClipsToACopyOrNothing) {
  FakeLayer layer;
  TGIS_ShapePoint point(nullptr, {}, false, 12, &layer);
  point.AddPart();
  point.AddPoint({1005, 2005});
  const auto inside = point.ClipToExtent({1000, 2000, 1010, 2010}, true);
  ASSERT_NE(inside, nullptr);
  EXPECT_EQ(inside->LockLevel(), gisLockInternal2);
  EXPECT_EQ(inside->Uid(), 12);
  EXPECT_EQ(inside->Layer(), &layer);
  EXPECT_EQ(inside->GetPoint(0, 0).X, 1005);  // held as given, in viewer coordinates
  EXPECT_EQ(point.ClipToExtent({0, 0, 10, 10}, true), nullptr);
}

TEST(ShapePoint, TestsAgainstCirclesPolygonsAndOtherShapes) {
  TGIS_ShapePoint point;
  point.AddPoint({3, 4});
  // The point is exactly 5 from the origin (9 + 16 = 25), so it lies on the circle.
  EXPECT_TRUE(point.IsInsideCircle({0, 0}, 5, gisInsideTypeFull));
  EXPECT_FALSE(point.IsInsideCircle({0, 0}, 4.999, gisInsideTypeFull));

  TGIS_ShapeMultiPoint multi;
  multi.AddPart();
  multi.AddPoint({0, 0});
  multi.AddPoint({3, 4});
  EXPECT_TRUE(point.IsCommonPoint(&multi));
  TGIS_ShapeArc arc;
  arc.AddPart();
  arc.AddPoint({0, 4});
  arc.AddPoint({6, 4});
  // The line runs along Y = 4 from 0 to 6 and meets the point between its vertices, not at one.
  EXPECT_TRUE(point.IsCommonPoint(&arc));
  TGIS_ShapePolygon square;
  square.AddPart();
  for (TGIS_Point p : {TGIS_Point{0, 0}, {0, 10}, {10, 10}, {10, 0}}) square.AddPoint(p);
  EXPECT_TRUE(point.IsInsidePolygon(&square, gisInsideTypeFull));
  EXPECT_TRUE(point.IsCommonPoint(&square));
}

TEST(ShapeMultiPoint, StoresEveryPointInOnePart) {
  TGIS_ShapeMultiPoint multi;
  multi.AddPart();
  for (TGIS_Point p : {TGIS_Point{0, 0}, {10, 0}, {10, 10}, {10, 10}}) multi.AddPoint(p);
  EXPECT_EQ(multi.GetNumPoints(), 4);
  EXPECT_EQ(multi.GetNumParts(), 1);
  EXPECT_EQ(multi.GetPartSize(0), 4);
  EXPECT_EQ(multi.GetPoint(7, 1).X, 10);
  // The box centre, not the mean of the points: X values 0, 10, 10, 10 would average 7.5.
  EXPECT_EQ(multi.Centroid().X, 5);
  EXPECT_EQ(multi.Centroid().Y, 5);
  EXPECT_EQ(multi.PartsSize(), 36);
  TGIS_Point nearest;
  // Points are not joined: a line from (10, 0) to (10, 10) would pass through the asked position
  // and give 0, while the nearest point is 3 away.
  EXPECT_DOUBLE_EQ(multi.Distance2Part({10, 3}, 0, 0, nearest), 3);
  EXPECT_EQ(nearest.Y, 0);
  // The corner (10, 10) is about 14.1 from the origin, so the set is only partly inside.
  EXPECT_FALSE(multi.IsInsideCircle({0, 0}, 10, gisInsideTypeFull));
  EXPECT_TRUE(multi.IsInsideCircle({0, 0}, 10, gisInsideTypePartial));
}

TEST(ShapeMultiPoint, ClipsPointByPointWithBordersKept) {
  TGIS_ShapeMultiPoint multi;
  multi.AddPart();
  for (TGIS_Point p : {TGIS_Point{0, 0}, {20, 20}, {10, 5}}) multi.AddPoint(p);
  const auto clipped = multi.ClipToExtent({5, 5, 15, 15}, false);
  ASSERT_NE(clipped, nullptr);
  ASSERT_EQ(clipped->GetNumPoints(), 1);
  EXPECT_EQ(clipped->GetPoint(0, 0).X, 10);
  // This box overlaps the extent of the shape but holds none of its points.
  EXPECT_EQ(multi.ClipToExtent({1, 1, 19, 4}, false), nullptr);
}

TEST(ShapeMultiPoint, CommonPointWithAPolygonIsAnyPointInside) {
  TGIS_ShapePolygon square;
  square.AddPart();
  for (TGIS_Point p : {TGIS_Point{0, 0}, {0, 10}, {10, 10}, {10, 0}}) square.AddPoint(p);
  TGIS_ShapeMultiPoint multi;
  multi.AddPart();
  multi.AddPoint({20, 20});
  EXPECT_FALSE(multi.IsCommonPoint(&square));
  // The same shape is asked again after growing, so the answer must follow the new point and not
  // the earlier result.
  multi.AddPoint({5, 5});
  EXPECT_TRUE(multi.IsCommonPoint(&square));
}

}  // namespace
