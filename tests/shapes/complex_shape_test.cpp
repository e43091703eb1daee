/*
 * Builds small point, line and polygon shapes and uses them as members of a composite shape that
 * has no points of its own. Members are handed over through unique_ptr, so the tests reach them
 * afterwards by index with GetShape. The checks cover what passes from the composite to its
 * members (layer, parent, selection), what is gathered from them (extent, area, length), how
 * copies stay separate, and how Locate picks one member.
 */
#include <gtest/gtest.h>

#include <memory>

#include "fake_layer.h"
#include "shapes/shape_arc.h"
#include "shapes/shape_complex.h"
#include "shapes/shape_point.h"
#include "shapes/shape_polygon.h"

namespace {

// Only four corners are added, up the left side first. The perimeters expected further down
// include the edge back to the start: 6 for a 1 by 2 rectangle.
std::unique_ptr<TGIS_Shape> Rectangle(double x0, double y0, double x1, double y1) {
  auto polygon = std::make_unique<TGIS_ShapePolygon>();
  polygon->AddPart();
  for (const TGIS_Point& p : {TGIS_Point{x0, y0}, TGIS_Point{x0, y1}, TGIS_Point{x1, y1},
                              TGIS_Point{x1, y0}})
    polygon->AddPoint(p);
  return polygon;
}

std::unique_ptr<TGIS_Shape> Point(double x, double y) {
  auto point = std::make_unique<TGIS_ShapePoint>();
  point->AddPart();
  point->AddPoint({x, y});
  return point;
}

std::unique_ptr<TGIS_Shape> Line(TGIS_Point a, TGIS_Point b) {
  auto arc = std::make_unique<TGIS_ShapeArc>();
  arc->AddPart();
  arc->AddPoint(a);
  arc->AddPoint(b);
  return arc;
}

TEST(ComplexShape, NewIsEmptyAndTakesNoPoints) {
  TGIS_ShapeComplex complex;
  EXPECT_EQ(complex.ShapeType(), gisShapeTypeComplex);
  EXPECT_TRUE(complex.IsEmpty());
  EXPECT_EQ(complex.ShapesCount(), 0);
  EXPECT_TRUE(GisIsEmptyExtent(complex.Extent()));
  // Adding a part or a point directly is silently ignored, not refused with an exception.
  complex.AddPart();
  complex.AddPoint({1, 1});
  EXPECT_TRUE(complex.IsEmpty());
  EXPECT_EQ(complex.GetNumPoints(), 0);
  EXPECT_EQ(complex.GetShape(0), nullptr);
  EXPECT_EQ(complex.Area(), 0);
}

TEST(ComplexShape, MembersGiveExtentLayerAndSelection) {
  shapes_test::FakeLayer layer;
  shapes_test::FakeLayer other;  // outlives the shapes that end up on it
  layer.SetExtent({0, 0, 1, 1});
  TGIS_ShapeComplex complex(nullptr, {}, false, 7, &layer);
  // An empty member is enough to make the composite non-empty, yet it leaves the layer's extent at
  // {0, 0, 1, 1}.
  complex.AddShape(std::make_unique<TGIS_ShapePolygon>());  // an empty member
  EXPECT_FALSE(complex.IsEmpty());
  EXPECT_TRUE(GisExtentsEqual(layer.Extent(), {0, 0, 1, 1}));
  EXPECT_TRUE(complex.IsModified());

  // The layer's extent becomes the union of {0, 0, 1, 1} and {2, 3, 4, 5}, while the composite
  // reports only what its members cover.
  complex.AddShape(Rectangle(2, 3, 4, 5));
  EXPECT_TRUE(GisExtentsEqual(layer.Extent(), {0, 0, 4, 5}));
  EXPECT_TRUE(GisExtentsEqual(complex.Extent(), {2, 3, 4, 5}));
  EXPECT_EQ(complex.GetShape(1)->Layer(), &layer);
  EXPECT_EQ(complex.GetShape(1)->ParentShape(), &complex);
  complex.SetIsSelected(true);
  EXPECT_TRUE(complex.GetShape(0)->IsSelected());
  EXPECT_TRUE(complex.GetShape(1)->IsSelected());
  complex.SetLayer(&other);
  EXPECT_EQ(complex.GetShape(1)->Layer(), &other);
  // A null member is dropped, so the count stays at 2.
  complex.AddShape(nullptr);
  EXPECT_EQ(complex.ShapesCount(), 2);
}

TEST(ComplexShape, DeleteShapeAtTheCountDeletesNothingButMarksModified) {
  TGIS_ShapeComplex complex;
  complex.AddShape(Point(1, 1));
  TGIS_ShapeComplex fresh;
  fresh.CopyGeometry(&complex);
  EXPECT_EQ(fresh.ShapesCount(), 1);
  // Index 1 equals the count and is tolerated, whereas a negative index throws.
  fresh.DeleteShape(1);
  EXPECT_EQ(fresh.ShapesCount(), 1);
  EXPECT_TRUE(fresh.IsModified());
  fresh.DeleteShape(0);
  EXPECT_TRUE(fresh.IsEmpty());
  EXPECT_ANY_THROW(fresh.DeleteShape(-1));
}

TEST(ComplexShape, CopiesOwnCopiesOfTheMembers) {
  TGIS_ShapeComplex complex;
  complex.AddShape(Point(1, 1));
  complex.AddShape(Rectangle(0, 0, 1, 2));
  TGIS_ShapeComplex target;
  target.CopyGeometry(&complex);
  // CopyGeometry appends and does not replace, so two copies of two members give four.
  target.CopyGeometry(&complex);
  ASSERT_EQ(target.ShapesCount(), 4);
  EXPECT_NE(target.GetShape(0), complex.GetShape(0));
  target.CopyGeometry(&target);  // from itself: the members it had, doubled
  EXPECT_EQ(target.ShapesCount(), 8);

  const std::unique_ptr<TGIS_Shape> copy = complex.CreateCopy();
  // The cast to a reference throws if CreateCopy returns another type, which fails the test.
  auto& copied = dynamic_cast<TGIS_ShapeComplex&>(*copy);
  ASSERT_EQ(copied.ShapesCount(), 2);
  EXPECT_NE(copied.GetShape(1), complex.GetShape(1));
  EXPECT_EQ(copied.GetShape(1)->ParentShape(), &copied);
  EXPECT_DOUBLE_EQ(copied.Area(), 2);

  const std::unique_ptr<TGIS_Shape> polygon = Rectangle(0, 0, 2, 2);
  // Recreate replaces the two old members by a copy of the polygon. The caller keeps its polygon,
  // and the target stays a composite.
  copied.Recreate(polygon.get(), {}, false, 0, nullptr);
  ASSERT_EQ(copied.ShapesCount(), 1);
  EXPECT_NE(copied.GetShape(0), polygon.get());
  EXPECT_EQ(copied.GetShape(0)->ShapeType(), gisShapeTypePolygon);
  EXPECT_EQ(copied.ShapeType(), gisShapeTypeComplex);
  EXPECT_DOUBLE_EQ(copied.Area(), 4);
  copied.Recreate(&copied, {}, false, 0, nullptr);  // from itself keeps its members
  EXPECT_EQ(copied.ShapesCount(), 1);
}

TEST(ComplexShape, MeasuresSumTheMembersUnlessOneCannotBeMeasured) {
  TGIS_ShapeComplex complex;
  complex.AddShape(Rectangle(0, 0, 1, 2));
  complex.AddShape(Rectangle(5, 5, 6, 8));
  EXPECT_DOUBLE_EQ(complex.Area(), 5);
  EXPECT_DOUBLE_EQ(complex.Length(), 6 + 8);
  // Without a layer nothing is measurable on the ellipsoid: a sum of -1s would be a lie.
  EXPECT_EQ(complex.AreaCS(), -1);
  EXPECT_EQ(complex.LengthCS(), -1);
  // The centroid is not weighted by area: that would give (0.5 * 2 + 5.5 * 3) / 5 = 3.5. The
  // expected 3 is the plain mean of the centres 0.5 and 5.5.
  EXPECT_DOUBLE_EQ(complex.Centroid().X, 3);
  TGIS_Point proj;
  EXPECT_EQ(complex.Distance2Part({0, 0}, 1, 0, proj), -1);
}

TEST(ComplexShape, LocatePrefersPointsAndHonoursPrecision) {
  TGIS_ShapeComplex complex;
  complex.AddShape(Point(0, 2));
  complex.AddShape(Line({-5, -2}, {5, -2}));
  double dist = -7;
  // Without a viewer the point ranks at 0.9 of its distance: it wins over the line.
  EXPECT_EQ(complex.Locate({0, 0}, 5, false, dist), complex.GetShape(0));
  // The factor serves only for ranking. Both members are 2 away and the point wins with 1.8, but
  // the distance reported is the true 2.
  EXPECT_DOUBLE_EQ(dist, 2);

  // With precision 0 only an exact hit counts, on the point or anywhere along the line. With 1.5
  // the origin finds nothing, as both members are 2 away.
  struct Case {
    double prec;
    TGIS_Point at;
    int expected;  // member index, -1 for none
  } cases[] = {{0, {0, 0}, -1}, {0, {0, 2}, 0}, {0, {3, -2}, 1}, {1.5, {0, 0}, -1}};
  for (const Case& c : cases) {
    double d = 0;
    TGIS_Shape* found = complex.Locate(c.at, c.prec, false, d);
    EXPECT_EQ(found, c.expected < 0 ? nullptr : complex.GetShape(c.expected))
        << c.prec << " " << c.at.X << "," << c.at.Y;
  }
}

TEST(ComplexShape, LocateFindsThePolygonHoldingThePointAndSkipsHiddenMembers) {
  TGIS_ShapeComplex complex;
  complex.AddShape(Rectangle(0, 0, 100, 100));
  complex.AddShape(Point(50, 60));
  double dist = 0;
  EXPECT_EQ(complex.Locate({50, 50}, 5, false, dist), complex.GetShape(0));
  // A hit inside a polygon reports 0.95 of the precision, here 4.75, and not 0. The point member
  // is 10 away, beyond the precision of 5, so it does not compete.
  EXPECT_DOUBLE_EQ(dist, 5 * 0.95);
  complex.GetShape(0)->SetIsHidden(true);
  // With the third argument true the hidden polygon is passed over and nothing else is in reach.
  // With false it is found although hidden.
  EXPECT_EQ(complex.Locate({50, 50}, 5, true, dist), nullptr);
  EXPECT_EQ(complex.Locate({50, 50}, 5, false, dist), complex.GetShape(0));
}

}  // namespace
