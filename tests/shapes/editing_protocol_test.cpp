/*
 * Pins down how a shape is edited: a lock level is set, parts and points are added, and Unlock
 * completes the geometry. The level decides whether coordinates pass through the layer's shift of
 * (1000, 2000) and whether the layer's extent follows the edit. Unlock is also where rings are
 * closed and one-point parts doubled, so point counts before and after it can differ. The
 * remaining tests cover the spatial index entry, snapping, bearings, assignment and reset.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "foundation/exception.h"
#include "shapes/shape_arc.h"
#include "shapes/shape_point.h"
#include "shapes/shape_polygon.h"
#include "tests/shapes/fake_layer.h"

namespace {

using shapes_test::FakeLayer;

// Points are read through GetPoint, so the result depends on the lock level in force at the call.
std::vector<TGIS_Point> PartPoints(const TGIS_Shape& shape, int part) {
  std::vector<TGIS_Point> points;
  for (int pos = 0; pos < shape.GetPartSize(part); ++pos) points.push_back(shape.GetPoint(part, pos));
  return points;
}

// Coordinates are compared exactly, without a tolerance. A failed ASSERT leaves only this helper,
// and the calling test goes on.
void ExpectPoints(const std::vector<TGIS_Point>& actual, const std::vector<TGIS_Point>& expected) {
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t i = 0; i < actual.size(); ++i) {
    EXPECT_EQ(actual[i].X, expected[i].X) << i;
    EXPECT_EQ(actual[i].Y, expected[i].Y) << i;
  }
}

TEST(LockRule, PointsPassThroughTheLayerBelowProjectionLevel) {
  FakeLayer layer;
  TGIS_ShapeArc arc(nullptr, {}, false, 0, &layer);
  arc.AddPart();
  arc.AddPoint({1001, 2001});  // viewer coordinates
  arc.AddPoint({1002, 2003});
  EXPECT_EQ(arc.GetPoint(0, 1).X, 1002);
  arc.Lock(gisLockProjection);
  EXPECT_EQ(arc.GetPoint(0, 1).X, 2);  // as stored
  arc.Unlock();
  // Extents are kept in stored coordinates: (1001, 2001) went in as (1, 1). The layer's extent has
  // grown too, although no lock was held while adding.
  EXPECT_TRUE(GisExtentsEqual(arc.Extent(), {1, 1, 2, 3}));
  EXPECT_TRUE(GisExtentsEqual(layer.Extent(), {1, 1, 2, 3}));
}

TEST(Unlock, ClosesPolygonRingsAndGrowsTheLayerExtentOnce) {
  FakeLayer layer;
  TGIS_ShapePolygon polygon(nullptr, {}, false, 0, &layer);
  // This level holds back the finishing work but not the conversion, so 1000 and 2000 are still
  // stored as 0 and 0.
  polygon.Lock(gisLockExtent);
  polygon.AddPart();
  for (TGIS_Point p : {TGIS_Point{1000, 2000}, {1000, 2010}, {1010, 2010}}) polygon.AddPoint(p);
  EXPECT_EQ(polygon.GetNumPoints(), 3);
  polygon.Unlock();
  EXPECT_EQ(polygon.LockLevel(), gisLockNone);
  ExpectPoints(PartPoints(polygon, 0), {{1000, 2000}, {1000, 2010}, {1010, 2010}, {1000, 2000}});
  EXPECT_TRUE(GisExtentsEqual(polygon.Extent(), {0, 0, 10, 10}));
  EXPECT_TRUE(GisIsExtentInside(polygon.Extent(), layer.Extent()));
}

// The ends are compared without a tolerance. A last y of 0 repeats the start and leaves four
// points, while 1e-12 counts as an open ring and gains a fifth.
TEST(Unlock, ClosesOnlyRingsWhoseEndsDifferExactly) {
  for (double lastY : {0.0, 1e-12}) {
    TGIS_ShapePolygon polygon;
    polygon.Lock(gisLockProjection);
    polygon.AddPart();
    for (TGIS_Point p : {TGIS_Point{0, 0}, {0, 1}, {1, 1}, {0, lastY}}) polygon.AddPoint(p);
    polygon.Unlock();
    EXPECT_EQ(polygon.GetNumPoints(), lastY == 0 ? 4 : 5) << lastY;
  }
}

TEST(Unlock, DoublesOnePointArcParts) {
  TGIS_ShapeArc arc;
  arc.Lock(gisLockProjection);
  arc.AddPart();
  arc.AddPoint({3, 4});
  arc.AddPart();
  arc.AddPoint({5, 6});
  arc.AddPoint({7, 8});
  // The part with one point gets the same point again, and the part that already has two is left
  // alone.
  arc.Unlock();
  ExpectPoints(PartPoints(arc, 0), {{3, 4}, {3, 4}});
  ExpectPoints(PartPoints(arc, 1), {{5, 6}, {7, 8}});
}

TEST(Unlock, DrawingCopiesStayAtInternal2AndReadAsStored) {
  FakeLayer layer;
  TGIS_ShapeArc arc(nullptr, {}, false, 3, &layer);
  arc.Lock(gisLockInternal2);
  arc.AddPart();
  arc.AddPoint({5, 5});
  arc.AddPoint({6, 7});
  // Unlock works out the shape's extent but does not lower the level. GetPoint therefore goes on
  // answering 7 and not 2007, and the layer's extent stays empty.
  arc.Unlock();
  EXPECT_EQ(arc.LockLevel(), gisLockInternal2);
  EXPECT_EQ(arc.GetPoint(0, 1).Y, 7);
  EXPECT_TRUE(GisExtentsEqual(arc.Extent(), {5, 5, 6, 7}));
  EXPECT_TRUE(GisIsEmptyExtent(layer.Extent()));
}

TEST(Unlock, InternalLevelMovesTheIndexButNotTheLayerExtent) {
  FakeLayer layer;
  TGIS_ShapeArc arc(nullptr, {}, false, 9, &layer);
  // The shape joins the index before it has any points; Unlock then sets the entry to the finished
  // extent.
  arc.AddToIndex();
  arc.Lock(gisLockInternal);
  arc.AddPart();
  arc.AddPoint({1, 1});
  arc.AddPoint({4, 2});
  arc.Unlock();
  EXPECT_TRUE(GisIsEmptyExtent(layer.Extent()));
  ASSERT_EQ(layer.index.entries.count(9), 1u);
  EXPECT_TRUE(GisExtentsEqual(layer.index.entries[9], {1, 1, 4, 2}));
}

TEST(Parts, AddPartAfterAnEmptyPartAddsNothingAndOnePartSizeIgnoresTheIndex) {
  TGIS_ShapeArc arc;
  arc.AddPart();
  // A part without points is reused, so a repeated AddPart cannot leave an empty part behind. The
  // shape counts one part here and is still empty.
  arc.AddPart();
  EXPECT_EQ(arc.GetNumParts(), 1);
  EXPECT_TRUE(arc.IsEmpty());
  arc.AddPoint({0, 0});
  arc.AddPoint({1, 0});
  arc.AddPart();
  arc.AddPart();
  EXPECT_EQ(arc.GetNumParts(), 2);

  TGIS_ShapeArc single;
  single.AddPart();
  for (TGIS_Point p : {TGIS_Point{0, 0}, {1, 0}, {2, 0}}) single.AddPoint(p);
  // With a single part the index is not checked, so a size above 0 does not prove that the part
  // asked for exists.
  EXPECT_EQ(single.GetPartSize(5), 3);
  EXPECT_EQ(single.GetPartType(0), gisPartTypeRing);
}

TEST(SnapPoint, NearestVertexWithinThePrecisionElseTheGivenPoint) {
  TGIS_ShapeArc arc;
  arc.AddPart();
  for (TGIS_Point p : {TGIS_Point{0, 0}, {10, 0}, {10, 10}}) arc.AddPoint(p);
  double dist = 0;
  TGIS_Point snapped = arc.GetSnapPoint({9, 1}, 5, dist);
  EXPECT_EQ(snapped.X, 10);
  EXPECT_EQ(snapped.Y, 0);
  EXPECT_DOUBLE_EQ(dist, std::sqrt(2.0));
  // All three vertices are about 7.07 away, out of reach. The given point comes back, and the
  // distance is the precision without its sign.
  snapped = arc.GetSnapPoint({5, 5}, -2, dist);
  EXPECT_EQ(snapped.X, 5);
  EXPECT_EQ(dist, 2);
}

TEST(AddPointBearing, AbsoluteAndRelativeDirections) {
  TGIS_ShapeArc arc;
  // There is no previous point to start from, so the call returns false.
  EXPECT_FALSE(arc.AddPointBearing(0, 10, true));
  arc.AddPart();
  arc.AddPoint({-5, 0});
  arc.AddPoint({0, 0});
  // An absolute bearing of 0 points up the y axis, whatever the direction of the last segment.
  ASSERT_TRUE(arc.AddPointBearing(0, 10, true));
  EXPECT_NEAR(arc.GetLastPoint().X, 0, 1e-12);
  EXPECT_NEAR(arc.GetLastPoint().Y, 10, 1e-12);

  TGIS_ShapeArc east;
  east.AddPart();
  east.AddPoint({0, 0});
  east.AddPoint({1, 0});
  // A relative bearing counts from the last segment. That one runs east, so 0 goes straight on
  // from x = 1 to 11.
  ASSERT_TRUE(east.AddPointBearing(0, 10, false));
  EXPECT_NEAR(east.GetLastPoint().X, 11, 1e-12);
  EXPECT_NEAR(east.GetLastPoint().Y, 0, 1e-12);
  ASSERT_TRUE(east.AddPointBearing(std::numbers::pi / 2, 1, false));  // turn right
  EXPECT_NEAR(east.GetLastPoint().X, 11, 1e-12);
  EXPECT_NEAR(east.GetLastPoint().Y, -1, 1e-12);
}

TEST(Index, DeleteRemovesTheEntryForGoodAndReadOnlyTreesSwitchIndexingOff) {
  FakeLayer layer;
  TGIS_ShapePoint point(nullptr, {}, false, 4, &layer);
  point.AddToIndex();
  point.AddPart();
  point.AddPoint({1003, 2004});
  ASSERT_EQ(layer.index.entries.count(4), 1u);
  // The entry followed the added point without a further call. It holds stored coordinates, with
  // no width or height for a single point.
  EXPECT_TRUE(GisExtentsEqual(layer.index.entries[4], {3, 4, 3, 4}));
  point.Delete();
  EXPECT_TRUE(point.IsDeleted());
  EXPECT_EQ(layer.index.entries.count(4), 0u);
  // Updating a deleted shape must not bring its entry back.
  point.UpdateIndex();
  EXPECT_EQ(layer.index.entries.count(4), 0u);

  layer.index.readOnly = true;
  TGIS_ShapePoint other(nullptr, {}, false, 5, &layer);
  // A tree that cannot be written makes AddToIndex turn indexing off for the whole layer, not just
  // for this shape.
  other.AddToIndex();
  EXPECT_FALSE(layer.useRTree);
}

TEST(Assign, TakesTheSourceOfTheSameTypeAndRefusesAnother) {
  TGIS_ShapeArc source;
  source.AddPart();
  source.AddPoint({1, 2});
  source.AddPoint({3, 4});
  TGIS_ShapeArc target;
  target.Assign(source);
  ExpectPoints(PartPoints(target, 0), {{1, 2}, {3, 4}});
  EXPECT_TRUE(target.IsModified());
  TGIS_ShapePolygon polygon;
  try {
    polygon.Assign(source);
    FAIL() << "a polygon took an arc";
  } catch (const EGIS_Exception& e) {
    // Building a std::string compares the text and not the pointers.
    EXPECT_EQ(std::string(e.what()), "0010 Wrong or incompatible shape type");
  }
}

TEST(Reset, EmptiesOwnGeometry) {
  TGIS_ShapeArc arc;
  arc.AddPart();
  arc.AddPoint({1, 2});
  arc.Reset();
  EXPECT_TRUE(arc.IsEmpty());
  EXPECT_EQ(arc.GetNumPoints(), 0);
  EXPECT_FALSE(arc.GeometryChanged());  // not the layer's editable instance
  // Emptying counts as an edit, so the shape is still marked as modified afterwards.
  EXPECT_TRUE(arc.IsModified());
}

}  // namespace
