#include "shapes/geometry_routines.h"

#include <gtest/gtest.h>

#include "shapes/shape_polygon.h"

namespace {

TEST(RoundMeasure, DecimalsShrinkAsValuesGrow) {
  const struct {
    double value, expected;
  } cases[] = {{0.05, 0.05},         {0.123456, 0.12346}, {1.234567, 1.2346}, {12.34567, 12.346},
               {123.456, 123.46},    {1234.56, 1234.6},   {12345.6, 12346},   {10000.5, 10000}};
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(GisRoundMeasure(c.value), c.expected) << c.value;
}

void AddSquareWithHole(TGIS_ShapePolygon& polygon) {
  polygon.AddPart();
  for (TGIS_Point p : {TGIS_Point{0, 0}, {0, 10}, {10, 10}, {10, 0}}) polygon.AddPoint(p);
  polygon.AddPart();
  for (TGIS_Point p : {TGIS_Point{4, 4}, {6, 4}, {6, 6}, {4, 6}}) polygon.AddPoint(p);
}

TEST(PointInsidePolygon, RingsCountEvenOdd) {
  TGIS_ShapePolygon polygon;
  AddSquareWithHole(polygon);
  EXPECT_TRUE(GisIsPointInsidePolygon({1, 1}, &polygon));
  EXPECT_FALSE(GisIsPointInsidePolygon({5, 5}, &polygon));
  EXPECT_TRUE(GisIsPointInsidePolygonPart({5, 5}, &polygon, 0));
  EXPECT_FALSE(GisIsPointInsidePolygonPart({1, 1}, &polygon, 2));
  EXPECT_FALSE(GisIsPointInsidePolygon({11, 5}, &polygon));
  EXPECT_FALSE(GisIsPointInsidePolygon({1, 1}, nullptr));
}

TEST(PointInsidePolygon, OnePointPolygonHoldsExactlyThatPoint) {
  TGIS_ShapePolygon polygon;
  polygon.AddPart();
  polygon.AddPoint({3, 4});
  EXPECT_TRUE(GisIsPointInsidePolygon({3, 4}, &polygon));
  EXPECT_FALSE(GisIsPointInsidePolygon({3, 4.0000001}, &polygon));
}

TEST(SegmentIntersection, EndsTouchButParallelsNeverCross) {
  TGIS_Point at{-1, -1};
  EXPECT_TRUE(GisSegmentIntersection({0, 0, 2, 2}, {0, 2, 2, 0}, at));
  EXPECT_DOUBLE_EQ(at.X, 1);
  EXPECT_DOUBLE_EQ(at.Y, 1);
  EXPECT_TRUE(GisSegmentsIntersect({0, 0, 1, 0}, {1, 0, 1, 5}));
  EXPECT_FALSE(GisSegmentsIntersect({0, 0, 2, 0}, {1, 0, 3, 0}));
  at = {-1, -1};
  EXPECT_FALSE(GisSegmentIntersection({0, 0, 1, 0}, {2, -1, 2, 1}, at));
  EXPECT_EQ(at.X, -1);
}

}  // namespace
