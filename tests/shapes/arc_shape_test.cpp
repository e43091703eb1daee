/*
 * Checks a line shape on small coordinates whose results can be worked out by hand: how points are
 * added, copied and clipped, how distances along the line are measured, and when two shapes share
 * a point. Lines are mostly built point by point through AddLine. The copy test instead decodes a
 * stored record, because adding points cannot produce a line that starts with two equal ones.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "shapes/shape_arc.h"
#include "shapes/shape_point.h"
#include "tests/shapes/record_builder.h"

namespace {

// Each call opens a new part, so two calls on one shape give a line of two parts.
void AddLine(TGIS_Shape& shape, std::initializer_list<TGIS_Point> points) {
  shape.AddPart();
  for (const TGIS_Point& p : points) shape.AddPoint(p);
}

std::vector<TGIS_Point> PartPoints(const TGIS_Shape& shape, int part) {
  std::vector<TGIS_Point> points;
  for (int pos = 0; pos < shape.GetPartSize(part); ++pos) points.push_back(shape.GetPoint(part, pos));
  return points;
}

TEST(ArcAddPoint, FirstPointStandsTwiceUntilTheSecondReplacesIt) {
  TGIS_ShapeArc arc;
  arc.AddPart();
  arc.AddPoint({1, 1});
  EXPECT_EQ(arc.GetNumPoints(), 2);
  // An equal second point takes the place of the first one's twin, so the count stays 2 and the
  // start still looks doubled. That is why (2, 2) replaces as well, and only (3, 3), coming after
  // two different points, is appended.
  arc.AddPoint({1, 1});
  EXPECT_EQ(arc.GetNumPoints(), 2);
  arc.AddPoint({2, 2});
  EXPECT_EQ(arc.GetNumPoints(), 2);
  EXPECT_EQ(arc.GetPoint(0, 1).X, 2);
  arc.AddPoint({3, 3});
  EXPECT_EQ(arc.GetNumPoints(), 3);
}

// A line as a file stores it may begin with two equal points and go on: copies take every
// stored point, where adding them one by one would take the two for a first point standing
// twice and the third for its replacement.
TEST(ArcCopies, KeepALineThatStartsWithTwoEqualPoints) {
  using XY = std::vector<std::pair<double, double>>;
  const XY stored = {{1, 1}, {1, 1}, {2, 2}, {3, 1}};
  const auto xy = [](const TGIS_Shape& _shape) {
    XY got;
    for (const TGIS_Point& p : PartPoints(_shape, 0)) got.emplace_back(p.X, p.Y);
    return got;
  };
  shapes_test::RecordBuilder parts, points;
  // These numbers must agree with the stored points: their box from (1, 1) to (3, 2), one part,
  // four points, and the part starting at index 0.
  parts.Box(1, 1, 3, 2).Int(1).Int(4).Int(0);
  for (const auto& [x, y] : stored) points.Double(x).Double(y);
  const TGIS_ShapeArc line(nullptr, {parts.Bytes(), {}, points.Bytes(), {}, {}, 0, 0, 0, 0}, false,
                           1, nullptr);
  // Makes sure decoding kept the doubled start; otherwise the comparisons of the copies would
  // prove nothing.
  ASSERT_EQ(xy(line), stored);
  const std::pair<const char*, std::function<std::unique_ptr<TGIS_Shape>()>> copies[] = {
      {"CopyGeometry",
       [&] {
         auto copy = std::make_unique<TGIS_ShapeArc>();
         // The target already holds another line, so the copy must replace its geometry and not
         // add to it.
         AddLine(*copy, {{7, 7}, {8, 8}});
         copy->CopyGeometry(&line);
         return copy;
       }},
      {"AppendGeometry",
       [&] {
         auto copy = std::make_unique<TGIS_ShapeArc>();
         copy->AppendGeometry(&line);
         return copy;
       }},
      {"ClipToExtent", [&] { return line.ClipToExtent({0, 0, 10, 10}, false); }},
      {"ClipToExtent3D", [&] { return line.ClipToExtent3D({0, 0, 10, 10}, false); }},
  };
  for (const auto& [name, copy] : copies) {
    const std::unique_ptr<TGIS_Shape> result = copy();
    ASSERT_TRUE(result) << name;
    ASSERT_EQ(result->GetNumParts(), 1) << name;
    EXPECT_EQ(xy(*result), stored) << name;
  }
}

TEST(ArcClip, WholeLinesAreCopiedAndCrossingLinesSplitAtTheBorder) {
  TGIS_ShapeArc inside;
  AddLine(inside, {{1, 1}, {2, 2}});
  AddLine(inside, {{3, 3}, {4, 1}});
  const auto copy = inside.ClipToExtent({0, 0, 10, 10}, false);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetNumParts(), 2);
  EXPECT_EQ(copy->GetNumPoints(), 4);

  // Leaves through the top and comes back: two parts.
  TGIS_ShapeArc zigzag;
  AddLine(zigzag, {{1, 5}, {5, 15}, {9, 5}});
  const auto clipped = zigzag.ClipToExtent({0, 0, 10, 10}, false);
  ASSERT_NE(clipped, nullptr);
  ASSERT_EQ(clipped->GetNumParts(), 2);
  const auto first = PartPoints(*clipped, 0);
  ASSERT_EQ(first.size(), 2u);
  // The rise from (1, 5) to (5, 15) meets y 10 halfway, at x 3; the descent to (9, 5) meets it
  // halfway too, at x 7.
  EXPECT_DOUBLE_EQ(first[1].Y, 10);
  EXPECT_DOUBLE_EQ(first[1].X, 3);
  const auto second = PartPoints(*clipped, 1);
  EXPECT_DOUBLE_EQ(second[0].X, 7);
  EXPECT_DOUBLE_EQ(second[1].X, 9);

  TGIS_ShapeArc around;
  // Passes left of the box and then above it. Its own extent covers the whole box, yet no segment
  // enters, so the result is null and not an empty shape.
  AddLine(around, {{-1, -1}, {-1, 11}, {11, 11}});
  EXPECT_EQ(around.ClipToExtent({0, 0, 10, 10}, false), nullptr);
}

TEST(ArcClip, DiagonalThroughTheLowerLeftKeepsOnlyTheInsidePiece) {
  TGIS_ShapeArc arc;
  // The line is y = x + 5, so it enters at (0, 5). Its end (5, 10) lies on the top border, which
  // counts as inside.
  AddLine(arc, {{-5, 0}, {5, 10}});
  const auto clipped = arc.ClipToExtent({0, 0, 10, 10}, false);
  ASSERT_NE(clipped, nullptr);
  const auto points = PartPoints(*clipped, 0);
  ASSERT_EQ(points.size(), 2u);
  EXPECT_DOUBLE_EQ(points[0].X, 0);
  EXPECT_DOUBLE_EQ(points[0].Y, 5);
  EXPECT_DOUBLE_EQ(points[1].X, 5);
  EXPECT_DOUBLE_EQ(points[1].Y, 10);
}

TEST(ArcMeasures, WalkingAlongTheLine) {
  TGIS_ShapeArc arc;
  AddLine(arc, {{0, 0}, {10, 0}, {10, 10}});
  EXPECT_DOUBLE_EQ(arc.Length(), 20);
  // The corner is the point halfway along the length of 20; a mean weighted by length would be
  // (7.5, 2.5).
  EXPECT_EQ(arc.Centroid().X, 10);
  EXPECT_EQ(arc.Centroid().Y, 0);
  EXPECT_EQ(arc.Area(), 0);
  const struct {
    double distance, offset, x, y;
  } cases[] = {{0, 0, 0, 0},   {20, 0, 10, 10}, {25, 0, 10, 15},
               {-2, 0, -2, 0}, {5, 1, 5, -1},   {15, 2, 12, 5}};
  for (const auto& c : cases) {
    const TGIS_Point p = arc.GetPointOnLine(c.distance, c.offset);
    EXPECT_NEAR(p.X, c.x, 1e-12) << c.distance << " " << c.offset;
    EXPECT_NEAR(p.Y, c.y, 1e-12) << c.distance << " " << c.offset;
  }
}

TEST(ArcMeasures, DistanceOnLineReportsSideAndLocation) {
  TGIS_ShapeArc arc;
  AddLine(arc, {{0, 0}, {10, 0}});
  const struct {
    TGIS_Point p;
    int side, location;
    double along, distance;
  } cases[] = {{{-3, 0}, 0, -1, 0, 3},
               {{14, 0}, 0, 1, 10, 4},
               {{4, -2}, 1, 0, 4, 2},
               {{4, 2}, -1, 0, 4, 2},
               {{4, 0}, 0, 0, 4, 0}};
  for (const auto& c : cases) {
    // No case expects 9, or -1 as a distance, so an output left unwritten fails.
    int side = 9;
    int location = 9;
    double distance = -1;
    EXPECT_DOUBLE_EQ(arc.GetDistanceOnLine(c.p, side, location, distance), c.along) << c.p.X;
    EXPECT_EQ(side, c.side) << c.p.X << "," << c.p.Y;
    EXPECT_EQ(location, c.location) << c.p.X << "," << c.p.Y;
    EXPECT_DOUBLE_EQ(distance, c.distance) << c.p.X << "," << c.p.Y;
  }
}

TEST(ArcMeasures, SegmentsBetweenDistances) {
  TGIS_ShapeArc arc;
  AddLine(arc, {{0, 0}, {10, 0}});
  AddLine(arc, {{20, 0}, {30, 0}});
  const auto whole = arc.GetSegment();
  ASSERT_NE(whole, nullptr);
  EXPECT_EQ(whole->GetNumParts(), 2);
  // A start past the end gives null, while asking for part 2 of a line with parts 0 and 1 gives a
  // shape that is empty.
  EXPECT_EQ(arc.GetSegment(5, 2), nullptr);
  const auto beyond = arc.GetSegment(0, 1, 2);
  ASSERT_NE(beyond, nullptr);
  EXPECT_TRUE(beyond->IsEmpty());
  // Distance runs on from part to part without counting the gap: the second part covers 10 to 20,
  // so 15 falls at x 25 and the piece has two parts.
  const auto piece = arc.GetSegment(2, 15);
  ASSERT_NE(piece, nullptr);
  ASSERT_EQ(piece->GetNumParts(), 2);
  EXPECT_EQ(piece->GetPoint(0, 0).X, 2);
  EXPECT_EQ(piece->GetLastPoint().X, 25);
}

TEST(ArcCommonPoint, PointsOnSegmentsOnly) {
  TGIS_ShapeArc arc;
  AddLine(arc, {{0, 0}, {10, 0}});
  const struct {
    TGIS_Point p;
    // (12, 0) is in line with the segment but past its end, so it is not common; the end point (0,
    // 0) is.
    bool common;
  } cases[] = {{{5, 0}, true}, {{12, 0}, false}, {{5, 0.5}, false}, {{0, 0}, true}};
  for (const auto& c : cases) {
    TGIS_ShapePoint point;
    point.AddPoint(c.p);
    EXPECT_EQ(arc.IsCommonPoint(&point), c.common) << c.p.X << "," << c.p.Y;
    // Asked from both sides, as the answer must not depend on which shape is asked.
    EXPECT_EQ(point.IsCommonPoint(&arc), c.common) << c.p.X << "," << c.p.Y;
  }
  TGIS_ShapeArc crossing;
  // The lines cross at (5, 0), which is a vertex of neither.
  AddLine(crossing, {{5, -5}, {5, 5}});
  EXPECT_TRUE(arc.IsCommonPoint(&crossing));
}

}  // namespace
