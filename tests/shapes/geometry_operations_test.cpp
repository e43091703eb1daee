/*
 * Checks the operations that derive shapes from shapes, along with arc stroking, ring winding and
 * azimuths, by comparing point counts and coordinates of small figures. Join, Reverse and
 * ReverseInPlace answer null for a point shape. The in-place variants return the shape that was
 * really edited: the shape itself when it has no layer, otherwise what the layer's MakeEditable
 * hands back. CopyEditingLayer makes that a separate copy, so the two cases can be told apart.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "shapes/shape_arc.h"
#include "shapes/shape_multipoint.h"
#include "shapes/shape_point.h"
#include "shapes/shape_polygon.h"
#include "tests/shapes/fake_layer.h"

namespace {

constexpr double kPi = std::numbers::pi;

// Starts a new part on every call, so two calls on one shape give two parts or rings.
void AddLine(TGIS_Shape& shape, std::initializer_list<TGIS_Point> points) {
  shape.AddPart();
  for (const TGIS_Point& p : points) shape.AddPoint(p);
}

// The count is one point per degree of sweep plus the end point, whichever way the sweep runs: a
// quarter turn gives 90 + 1 = 91. A sweep of zero still gives 5 points.
TEST(StrokeArc, PointCountFollowsTheSweep) {
  const struct {
    double start, stop;
    int points;
  } cases[] = {{0, 2 * kPi, 361}, {1, 1, 5}, {0, kPi / 2, 91}, {kPi / 2, 0, 91}};
  for (const auto& c : cases) {
    // A multipoint keeps every point added, equal ones included.
    TGIS_ShapeMultiPoint points;
    points.StrokeArc({0, 0, 0, 0}, 10, 10, c.start, c.stop, 0);
    EXPECT_EQ(points.GetNumPoints(), c.points) << c.start << " " << c.stop;
    // The call must leave no lock behind on the shape it filled.
    EXPECT_EQ(points.LockLevel(), gisLockNone);
  }
  TGIS_ShapeArc circle;
  circle.StrokeArc({5, 5, 0, 0}, 2, 2, 0, 2 * kPi, 0);
  EXPECT_NEAR(circle.GetFirstPoint().X, circle.GetLastPoint().X, 1e-9);
  EXPECT_NEAR(circle.GetFirstPoint().Y, circle.GetLastPoint().Y, 1e-9);
  EXPECT_NEAR(circle.GetFirstPoint().X, 7, 1e-12);
}

TEST(Split, OnePiecePerPartWithPoints) {
  TGIS_ShapeArc one;
  AddLine(one, {{0, 0}, {1, 1}});
  // A shape with a single part has nothing to split, so the result is empty rather than one copy.
  EXPECT_TRUE(one.Split().empty());
  TGIS_ShapeArc three;
  three.Lock(gisLockProjection);
  AddLine(three, {{0, 0}, {1, 1}});
  // AddLine adds a part of its own, so this call brings no points, and no third piece may come of
  // it.
  three.AddPart();
  AddLine(three, {{5, 5}, {6, 6}});
  three.Unlock();
  const auto pieces = three.Split();
  ASSERT_EQ(pieces.size(), 2u);
  EXPECT_EQ(pieces[1]->GetFirstPoint().X, 5);
  EXPECT_EQ(pieces[1]->GetNumParts(), 1);
}

TEST(Join, LinesMeetingEndToStartBecomeOnePart) {
  TGIS_ShapeArc first;
  AddLine(first, {{0, 0}, {1, 0}});
  TGIS_ShapeArc second;
  AddLine(second, {{1, 0}, {2, 0}});
  const auto joined = first.Join(second);
  ASSERT_NE(joined, nullptr);
  EXPECT_EQ(joined->GetNumParts(), 1);
  EXPECT_EQ(joined->GetLastPoint().X, 2);

  TGIS_ShapePolygon polygon;
  AddLine(polygon, {{1, 0}, {2, 0}, {2, 2}});
  const auto withPolygon = first.Join(polygon);
  ASSERT_NE(withPolygon, nullptr);
  // The ring starts at (1, 0), where the line ends, yet it is not merged into the line as an arc
  // would be.
  EXPECT_EQ(withPolygon->GetNumParts(), 2);

  TGIS_ShapePoint point;
  point.AddPoint({1, 1});
  EXPECT_EQ(first.Join(point), nullptr);
}

TEST(Reverse, PointsRunBackwardsAndPointsCannotReverse) {
  TGIS_ShapeArc arc;
  AddLine(arc, {{0, 0}, {1, 0}, {2, 5}});
  ASSERT_EQ(arc.ReverseInPlace(), &arc);
  EXPECT_EQ(arc.GetFirstPoint().X, 2);
  EXPECT_EQ(arc.GetLastPoint().X, 0);
  TGIS_ShapePoint point;
  point.AddPoint({1, 1});
  EXPECT_EQ(point.Reverse(), nullptr);
  EXPECT_EQ(point.ReverseInPlace(), nullptr);
}

TEST(Simplify, KeepsEndsAndTheFarthestPoints) {
  TGIS_ShapeArc flat;
  AddLine(flat, {{0, 0}, {0.1, 0}, {0.2, 0.1}, {0.3, 0}});
  const auto ends = flat.Simplify(1);
  ASSERT_NE(ends, nullptr);
  ASSERT_EQ(ends->GetNumPoints(), 2);
  EXPECT_EQ(ends->GetLastPoint().X, 0.3);

  TGIS_ShapeArc bump;
  AddLine(bump, {{0, 0}, {5, 2.6}, {10, 5}, {15, 2.6}, {20, 0}});
  const auto kept = bump.Simplify(1);
  ASSERT_NE(kept, nullptr);
  // The peak lies 5 off the line between the ends and stays. The points beside it are then
  // measured against the two slopes: at X = 5 the slope stands at 2.5, so 2.6 is within the
  // tolerance and goes.
  ASSERT_EQ(kept->GetNumPoints(), 3);
  EXPECT_EQ(kept->GetPoint(0, 1).X, 10);

  TGIS_ShapePolygon rings;
  AddLine(rings, {{0, 0}, {0, 10}, {0.1, 10.05}, {10, 10}, {10, 0}});
  AddLine(rings, {{20, 20}, {20, 30}, {30, 30}});
  const auto simplified = rings.Simplify(0.5);
  ASSERT_NE(simplified, nullptr);
  // The point (0.1, 10.05) lies 0.05 off the top edge and is dropped. Four corners and the closing
  // point remain; the triangle likewise counts 3 + 1 = 4.
  EXPECT_EQ(simplified->GetPartSize(0), 5);
  EXPECT_EQ(simplified->GetPartSize(1), 4);
}

TEST(Smooth, AddsFactorPointsPerSegment) {
  TGIS_ShapeArc arc;
  AddLine(arc, {{0, 0}, {10, 10}, {20, 0}});
  const auto smooth = arc.Smooth(4);
  ASSERT_NE(smooth, nullptr);
  // Two segments of 4 steps each and the starting point: 2 * 4 + 1 = 9. The original middle point
  // therefore stands at index 4.
  ASSERT_EQ(smooth->GetNumPoints(), 9);
  EXPECT_EQ(smooth->GetFirstPoint().X, 0);
  EXPECT_EQ(smooth->GetLastPoint().X, 20);
  EXPECT_EQ(smooth->GetPoint(0, 4).Y, 10);
}

TEST(Transform, AppliesTheMatrixAroundTheOrigin) {
  TGIS_ShapeArc arc;
  AddLine(arc, {{2, 1}, {3, 1}});
  // A quarter turn anticlockwise around (1, 1), then a shift of (10, 0).
  const auto turned = arc.Transform({1, 1, 0, 0}, 0, 1, 0, -1, 0, 0, 0, 0, 1, 10, 0, 0);
  ASSERT_NE(turned, nullptr);
  // The point multiplies the matrix as a row, so the fourth value, -1, carries Y into the new X.
  // (2, 1) is (1, 0) from the centre, turns to (0, 1), and lands on (1, 2) + (10, 0) = (11, 2).
  EXPECT_DOUBLE_EQ(turned->GetFirstPoint().X, 11);
  EXPECT_DOUBLE_EQ(turned->GetFirstPoint().Y, 2);
  EXPECT_DOUBLE_EQ(turned->GetLastPoint().Y, 3);
}

// A layer whose stored shapes are edited through copies it keeps, as a file layer's are.
class CopyEditingLayer : public shapes_test::FakeLayer {
 public:
  // FakeLayer would shift the points read back by (1000, 2000); without projection the test
  // compares stored coordinates directly.
  bool ProjectsIntoViewer() const override { return false; }
  TGIS_Shape* MakeEditable(TGIS_Shape* shape) override {
    // Each call makes a further copy. The layer owns it, and the returned pointer stays good when
    // the vector grows, since only the owning pointers move.
    copies.push_back(shape->CreateCopy());
    copies.back()->SetIsEditable(true);
    return copies.back().get();
  }
  std::vector<std::unique_ptr<TGIS_Shape>> copies;
};

TEST(Transform, InPlaceEditsTheLayersEditableShape) {
  CopyEditingLayer layer;
  TGIS_ShapeArc arc(nullptr, {}, false, 7, &layer, gisDimensionXY);
  AddLine(arc, {{2, 1}, {3, 1}});
  TGIS_Shape* edited = arc.TransformInPlace({1, 1, 0, 0}, 0, 1, 0, -1, 0, 0, 0, 0, 1, 10, 0, 0);
  // One edit must ask for the editable shape once; a second request would leave the change spread
  // over two copies.
  ASSERT_EQ(layer.copies.size(), 1u);
  ASSERT_EQ(edited, layer.copies[0].get());
  EXPECT_DOUBLE_EQ(edited->GetFirstPoint().X, 11);
  EXPECT_DOUBLE_EQ(edited->GetLastPoint().Y, 3);
  EXPECT_DOUBLE_EQ(arc.GetFirstPoint().X, 2);  // the stored shape itself stays as read

  TGIS_ShapeArc own;
  AddLine(own, {{2, 1}, {3, 1}});
  EXPECT_EQ(own.TransformInPlace({0, 0, 0, 0}, 2, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0), &own);
  EXPECT_DOUBLE_EQ(own.GetLastPoint().X, 6);
}

TEST(ChangeWinding, ReversesOnlyTheNamedRing) {
  TGIS_ShapePolygon polygon;
  AddLine(polygon, {{0, 0}, {0, 10}, {10, 10}, {10, 0}});
  AddLine(polygon, {{4, 4}, {4, 6}, {6, 6}, {6, 4}});
  EXPECT_EQ(polygon.GetPoint(1, 1).X, 4);
  // Rings count from 0, so 2 names no ring and nothing may change.
  polygon.ChangeWinding(2);
  EXPECT_EQ(polygon.GetPoint(1, 1).X, 4);
  polygon.ChangeWinding(1);
  EXPECT_EQ(polygon.GetPoint(1, 1).X, 6);
  EXPECT_EQ(polygon.GetPoint(0, 1).X, 0);
  // The even-odd area does not depend on the turn of the hole.
  EXPECT_DOUBLE_EQ(polygon.Area(), 96);
}

TEST(GetAngle, AzimuthFromTheFirstOrLastSegment) {
  const struct {
    TGIS_Point to;
    double angle;
  } cases[] = {{{0, 1}, 0}, {{1, 0}, kPi / 2}, {{0, -1}, kPi}, {{-1, 0}, 3 * kPi / 2}};
  for (const auto& c : cases) {
    TGIS_ShapeArc arc;
    AddLine(arc, {{0, 0}, c.to});
    EXPECT_DOUBLE_EQ(arc.GetAngle(false), c.angle) << c.to.X << "," << c.to.Y;
  }
  TGIS_ShapeArc arc;
  AddLine(arc, {{0, 0}, {0, 1}});
  // Measured from the last point back along its segment, so a line running north gives south.
  EXPECT_DOUBLE_EQ(arc.GetAngle(true), kPi);
}

}  // namespace
