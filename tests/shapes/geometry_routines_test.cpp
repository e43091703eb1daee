#include "shapes/geometry_routines.h"

#include <gtest/gtest.h>

#include <cmath>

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

// Crossings where the crossing computed in doubles is a unit in the last place off the point
// nearest the true crossing (worked out in exact rational arithmetic); the next two lie 1e6 and
// 1e7 off the origin, where extended precision still missed it by a unit, and by 65 for edges
// crossing at an angle of 1e-7; the last two exactly halfway between two doubles (the even one
// is nearest), at a zero that stays +0.
TEST(SegmentIntersection, GivesThePointNearestTheTrueCrossingWhicheverSegmentComesFirst) {
  const struct {
    TGIS_Line a, b;
    TGIS_Point nearest;
  } cases[] = {
      {{2.910278, -6.48675, 3.943428, -5.752094},
       {3.912848, -5.987225, 3.029386, -6.16704},
       {3.4924235040798175, -6.072795891259485}},
      {{2.610565, -6.481748, 3.800086, -5.568824},
       {3.246551, -6.301652, 2.144659, -5.059511},
       {3.0839938971844814, -6.118404601662983}},
      {{0.230683, 0.376176, -0.096409, -0.757142},
       {-0.435939, -0.043485, 0.665104, 0.288948},
       {0.16163544149432305, 0.13693798466933832}},
      {{-0.02619, 0.228396, 0.269487, 0.816753},
       {0.949119, -0.552695, 0.003308, 0.916332},
       {0.1809057662481147, 0.6404883972525492}},
      {{1000003.184648, -1999999.207682, 1000000.93372, -1999998.002119},
       {1000002.412756, -1999998.817816, 1000002.646979, -1999998.85493},
       {1000002.475195325, -1999998.827709875}},
      {{-9999999.970937, 29999997.054434, -9999996.409121, 29999999.265396},
       {-9999997.184493, 29999995.053422, -9999997.601272, 29999999.085425},
       {-9999997.546871977, 29999998.559148353}},
      {{-1000004.468528, 2999996.497647, -999999.65032, 2999998.397119},
       {-1000005.67308, 2999996.022779, -999997.241216, 2999999.346855},
       {-1000000.6139616, 2999998.0172246}},
      {{1, -1, 1.0000000000000002, 1}, {0, 0, 2, 0}, {1, 0}},
      {{1, -1, 1.0000000000000007, 1}, {0, 0, 2, 0}, {1.0000000000000004, 0}},
  };
  for (const auto& c : cases) {
    for (const bool swapped : {false, true}) {
      SCOPED_TRACE(testing::Message() << c.a.X1 << " " << c.a.Y1 << " swapped " << swapped);
      TGIS_Point at;
      ASSERT_TRUE(GisSegmentIntersection(swapped ? c.b : c.a, swapped ? c.a : c.b, at));
      EXPECT_EQ(at.X, c.nearest.X);
      EXPECT_EQ(at.Y, c.nearest.Y);
      if (c.nearest.Y == 0) {
        EXPECT_FALSE(std::signbit(at.Y));
      }
    }
  }
}

// The crossing of a piece of `_whole` with `_other` (a whole segment) stands at `_expected`
// exactly, whichever operand comes first.
void ExpectPieceCrossing(const TGIS_Line& _piece, const TGIS_Line& _whole, const TGIS_Line& _other,
                         double _reach, const TGIS_Point& _expected) {
  TGIS_Point at;
  ASSERT_TRUE(GisPieceIntersection(_piece, _whole, _other, _other, _reach, at));
  EXPECT_EQ(at.X, _expected.X);
  EXPECT_EQ(at.Y, _expected.Y);
  ASSERT_TRUE(GisPieceIntersection(_other, _other, _piece, _whole, _reach, at));
  EXPECT_EQ(at.X, _expected.X);
  EXPECT_EQ(at.Y, _expected.Y);
}

// A segment cut at its crossings, one after another: the cut points are rounded, so a piece runs
// a little off the segment, and a crossing computed on the piece would be off too.
TEST(PieceIntersection, APieceCrossesWhereItsWholeSegmentDoes) {
  const TGIS_Line whole{1000003.184648, -1999999.207682, 1000000.93372, -1999998.002119};
  const TGIS_Line other{1000002.412756, -1999998.817816, 1000002.646979, -1999998.85493};
  TGIS_Point expected;
  ASSERT_TRUE(GisSegmentIntersection(whole, other, expected));
  // A piece cut at a point a hair off the segment's line, as a rounded cut is.
  const TGIS_Point cut{1000001.92535732, -1999998.53322495};
  const TGIS_Line piece{whole.X1, whole.Y1, cut.X, cut.Y};
  TGIS_Point onPiece;
  ASSERT_TRUE(GisSegmentIntersection(piece, other, onPiece));
  ASSERT_FALSE(onPiece.X == expected.X && onPiece.Y == expected.Y);

  const double reach = 1e-6;
  ExpectPieceCrossing(piece, whole, other, reach, expected);

  // The pieces decide whether there is a crossing at all.
  TGIS_Point at;
  const TGIS_Line rest{cut.X, cut.Y, whole.X2, whole.Y2};
  EXPECT_FALSE(GisPieceIntersection(rest, whole, other, other, reach, at));
  // A piece whose end moved far from its segment keeps its own crossing.
  ASSERT_TRUE(GisPieceIntersection(piece, whole, other, other, 1e-12, at));
  EXPECT_EQ(at.X, onPiece.X);
  EXPECT_EQ(at.Y, onPiece.Y);
}

// A segment that ends exactly on the other's whole segment (the middle of it, decided in
// fractions), where the other was cut at a rounded point: the crossing is that end, though the
// whole segments' parameters round a hair past it and the piece, a hair off its line, crosses
// 1.2e-8 beside it at a shallow angle.
TEST(PieceIntersection, AnEndExactlyOnTheWholeSegmentIsTheCrossing) {
  const TGIS_Line whole{-10000004.727115, 29999995.818832, -9999995.01538, 30000003.571009};
  const TGIS_Line first{-9999996.904944, 30000005.666258, -9999997.761635, 29999996.207808};
  TGIS_Point cut;
  ASSERT_TRUE(GisSegmentIntersection(whole, first, cut));
  const TGIS_Line piece{whole.X1, whole.Y1, cut.X, cut.Y};
  const TGIS_Point end{-9999999.8712475, 29999999.6949205};
  const TGIS_Line toEnd{-9999995.19109, 30000002.826951, end.X, end.Y};
  TGIS_Point onPiece;
  ASSERT_TRUE(GisSegmentIntersection(toEnd, piece, onPiece));
  ASSERT_GT(GisPointDistance(onPiece, end), 1e-8);

  ExpectPieceCrossing(piece, whole, toEnd, 9.5e-9 /* the joining reach there */, end);
}

}  // namespace
