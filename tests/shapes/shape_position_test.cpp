#include <gtest/gtest.h>

#include <memory>

#include "shapes/shape_point.h"
#include "shapes/shape_polygon.h"
#include "tests/shapes/fake_layer.h"

namespace {

using shapes_test::FakeLayer;

// A layer whose search finds one shape, reporting `nearest` (viewer coordinates) as its point
// nearest to what was asked, and remembers the point it was asked about.
class SnapLayer : public FakeLayer {
 public:
  TGIS_Shape* LocateEx(const TGIS_Point& _ptg, double, int64_t, double& _dist, int32_t&,
                       TGIS_Point& _proj, bool) override {
    asked = _ptg;
    _dist = 0;
    _proj = nearest;
    return &found;
  }
  TGIS_Point nearest{};
  TGIS_Point asked{};
  TGIS_ShapePoint found;
};

void Square(TGIS_Shape& _shape, double _x, double _y) {
  _shape.Lock(gisLockProjection);
  _shape.AddPart();
  for (const TGIS_Point p : {TGIS_Point{_x, _y}, TGIS_Point{_x, _y + 2}, TGIS_Point{_x + 2, _y + 2},
                             TGIS_Point{_x + 2, _y}})
    _shape.AddPoint(p);
  _shape.Unlock();
}

TEST(ShapePosition, MovesTheCentroidOntoThePointAndKeepsTheLockLevel) {
  FakeLayer layer;
  TGIS_ShapePolygon polygon(nullptr, {}, false, 1, &layer);
  Square(polygon, 0, 0);  // centroid (1, 1) stored

  // Unlocked: the point is in viewer coordinates.
  polygon.SetPosition({FakeLayer::kShiftX + 10, FakeLayer::kShiftY + 20}, nullptr, 0);
  EXPECT_EQ(polygon.LockLevel(), gisLockNone);
  polygon.Lock(gisLockProjection);
  EXPECT_DOUBLE_EQ(polygon.GetPoint(0, 0).X, 9);
  EXPECT_DOUBLE_EQ(polygon.GetPoint(0, 0).Y, 19);
  EXPECT_EQ(polygon.GetPartSize(0), 5);

  // Locked at the projection level: the point is stored coordinates.
  polygon.SetPosition({1, 1}, nullptr, 0);
  EXPECT_EQ(polygon.LockLevel(), gisLockProjection);
  EXPECT_DOUBLE_EQ(polygon.GetPoint(0, 2).X, 2);
  EXPECT_DOUBLE_EQ(polygon.GetPoint(0, 2).Y, 2);
  polygon.Unlock();
}

TEST(ShapePosition, EmptyShapeBecomesThePoint) {
  FakeLayer layer;
  TGIS_ShapePoint point(nullptr, {}, false, 1, &layer);
  point.SetPosition({FakeLayer::kShiftX + 3, FakeLayer::kShiftY + 4}, nullptr, 0);
  EXPECT_FALSE(point.IsEmpty());
  EXPECT_EQ(point.LockLevel(), gisLockNone);
  point.Lock(gisLockProjection);
  EXPECT_DOUBLE_EQ(point.GetPoint(0, 0).X, 3);
  EXPECT_DOUBLE_EQ(point.GetPoint(0, 0).Y, 4);
  point.Unlock();
}

TEST(ShapePosition, SnapsToTheNearestPointOfAnotherLayer) {
  FakeLayer layer;
  SnapLayer other;
  other.nearest = {FakeLayer::kShiftX + 50, FakeLayer::kShiftY + 60};
  TGIS_ShapePoint point(nullptr, {}, false, 1, &layer);
  Square(point, 0, 0);
  point.Lock(gisLockProjection);
  point.SetPosition({7, 8}, &other, 5);
  // The search is asked in viewer coordinates; the snapped point lands in stored ones.
  EXPECT_DOUBLE_EQ(other.asked.X, FakeLayer::kShiftX + 7);
  EXPECT_DOUBLE_EQ(other.asked.Y, FakeLayer::kShiftY + 8);
  EXPECT_DOUBLE_EQ(point.GetPoint(0, 0).X, 50);
  EXPECT_DOUBLE_EQ(point.GetPoint(0, 0).Y, 60);
  point.Unlock();
}

}  // namespace
