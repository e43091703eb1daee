#include <gtest/gtest.h>

#include <string>

#include "foundation/exception.h"
#include "shapes/buffer_capacity.h"
#include "shapes/shape_arc.h"
#include "shapes/shape_multipoint.h"
#include "shapes/shape_point.h"
#include "shapes/shape_polygon.h"
#include "tests/shapes/fake_layer.h"
#include "tests/shapes/record_builder.h"

namespace {

using shapes_test::FakeLayer;
using shapes_test::RecordBuilder;

shapes::RecordBuffer View(const RecordBuilder& record) { return {record.Bytes()}; }

// Two parts: (0,0) (1,0) (1,1) and (5,5) (6,5).
RecordBuilder TwoPartArcRecord() {
  RecordBuilder r;
  r.Box(0, 0, 6, 5).Int(2).Int(5).Int(0).Int(3);
  for (double v : {0., 0., 1., 0., 1., 1., 5., 5., 6., 5.}) r.Double(v);
  return r;
}

TEST(OwnBufferCapacity, GrowsABlockEarlyWhenTheReserveWouldRunOut) {
  EXPECT_EQ(shapes::OwnBufferCapacity(224, 256, 32), 512u);
  EXPECT_EQ(shapes::OwnBufferCapacity(223, 256, 32), 256u);
  EXPECT_EQ(shapes::OwnBufferCapacity(0, 64, 4), 64u);
  EXPECT_EQ(shapes::OwnBufferCapacity(60, 64, 4), 128u);
}

TEST(MappedGeometry, MultipointXYZMFindsItsRangesAfterTheValues) {
  RecordBuilder r;
  r.Box(1, 2, 3, 4).Int(2);
  r.Double(1).Double(2).Double(3).Double(4);  // points
  r.Double(-5).Double(7).Double(-5).Double(7);  // Z range and values
  r.Double(10).Double(20).Double(10).Double(20);  // M range and values
  TGIS_ShapeMultiPoint shape(nullptr, View(r), true, 7, nullptr, gisDimensionXYZM);
  EXPECT_TRUE(shape.IsMapped());
  EXPECT_EQ(shape.GetNumPoints(), 2);
  EXPECT_EQ(shape.PointsZMin(), -5);
  EXPECT_EQ(shape.PointsZMax(), 7);
  EXPECT_EQ(shape.PointsMMin(), 10);
  EXPECT_EQ(shape.PointsMMax(), 20);
  const TGIS_Point3D second = shape.GetPoint3D(0, 1);
  EXPECT_EQ(second.X, 3);
  EXPECT_EQ(second.Z, 7);
  EXPECT_EQ(second.M, 20);
  EXPECT_EQ(shape.GeometrySize(), 36 + 32);
}

TEST(MappedGeometry, MalformedRecordsAreRefusedAsACorruptedLayer) {
  auto arc = [](std::int32_t parts, std::int32_t points, std::vector<std::int32_t> starts,
                int pointsGiven) {
    RecordBuilder r;
    r.Box(0, 0, 1, 1).Int(parts).Int(points);
    for (std::int32_t s : starts) r.Int(s);
    for (int i = 0; i < 2 * pointsGiven; ++i) r.Double(i);
    return r;
  };
  const struct {
    const char* name;
    RecordBuilder record;
  } cases[] = {
      {"negative part count", arc(-1, 2, {}, 2)},
      {"negative point count", arc(1, -2, {0}, 2)},
      {"part starts beyond the points", arc(2, 2, {0, 3}, 2)},
      {"first part does not start at 0", arc(1, 2, {1}, 2)},
      {"part starts going back", arc(3, 4, {0, 3, 2}, 4)},
      {"points beyond the record", arc(1, 5, {0}, 4)},
      {"starts beyond the record", arc(1000000, 1, {0}, 0)},
      {"record shorter than the header", RecordBuilder().Box(0, 0, 1, 1)},
  };
  FakeLayer layer;
  for (const auto& c : cases) {
    try {
      TGIS_ShapeArc shape(nullptr, View(c.record), true, 1, &layer);
      ADD_FAILURE() << c.name << " was accepted";
    } catch (const EGIS_Exception& e) {
      EXPECT_NE(std::string(e.what()).find("0084 Layer \"fake\""), std::string::npos) << c.name;
    }
  }
  RecordBuilder shortPoint;
  shortPoint.Double(1).Double(2);
  EXPECT_THROW(TGIS_ShapePoint(nullptr, View(shortPoint), true, 1, nullptr, gisDimensionXYZ),
               EGIS_Exception);
}

TEST(Recreate, OwnSourcesAreCopiedAndMappedSourcesShared) {
  const RecordBuilder record = TwoPartArcRecord();
  TGIS_ShapeArc mapped(nullptr, View(record), true, 5, nullptr);
  const auto sharing = mapped.CreateCopy();  // CreateCopy makes its own geometry
  EXPECT_FALSE(sharing->IsMapped());

  TGIS_ShapeArc alsoMapped(&mapped, {}, false, 0, nullptr);
  EXPECT_TRUE(alsoMapped.IsMapped());
  EXPECT_EQ(alsoMapped.Points(), mapped.Points());
  EXPECT_EQ(alsoMapped.Uid(), 5);

  TGIS_ShapeArc own(nullptr, View(record), false, 5, nullptr);
  EXPECT_FALSE(own.IsMapped());
  TGIS_ShapeArc copy(&own, {}, false, -1, nullptr);
  EXPECT_EQ(copy.Uid(), -1);
  copy.AddPoint({9, 9});
  EXPECT_EQ(copy.GetNumPoints(), 6);
  EXPECT_EQ(own.GetNumPoints(), 5);
}

TEST(Recreate, KeepsTheSourcesUidAndLayerWhenNoneIsGiven) {
  FakeLayer layer;
  const RecordBuilder record = TwoPartArcRecord();
  TGIS_ShapeArc source(nullptr, View(record), false, 42, &layer);
  TGIS_ShapeArc shape(&source, {}, false, 0, nullptr);
  EXPECT_EQ(shape.Uid(), 42);
  EXPECT_EQ(shape.Layer(), &layer);
}

TEST(MappedGeometry, FirstChangeCopiesTheBuffer) {
  const RecordBuilder record = TwoPartArcRecord();
  const std::vector<std::byte> before = record.Bytes();
  TGIS_ShapeArc shape(nullptr, View(record), true, 1, nullptr);
  shape.AddPoint({7, 5});
  EXPECT_FALSE(shape.IsMapped());
  EXPECT_EQ(shape.GetNumPoints(), 6);
  EXPECT_EQ(record.Bytes(), before);
}

// Exposes the point primitives that only the editing operations call.
class PrimitivePolygon : public TGIS_ShapePolygon {
 public:
  using TGIS_Shape::DeletePoint3DInternal;
  using TGIS_Shape::DeletePointInternal;
  using TGIS_Shape::InsertPointInternal;
  using TGIS_Shape::SetPointInternal;
};

TEST(PointPrimitives, InsertMovesLaterPartsAndDeleteEmptiesTheShape) {
  PrimitivePolygon shape;
  shape.Lock(gisLockProjection);
  shape.AddPart();
  for (TGIS_Point p : {TGIS_Point{0, 0}, {0, 1}, {1, 1}}) shape.AddPoint(p);
  shape.AddPart();
  for (TGIS_Point p : {TGIS_Point{5, 5}, {5, 6}, {6, 6}}) shape.AddPoint(p);
  shape.InsertPointInternal(0, 1, {9, 9});
  EXPECT_EQ(shape.GetNumPoints(), 7);
  EXPECT_EQ(shape.GetPartSize(0), 4);
  EXPECT_EQ(shape.GetPoint(0, 1).X, 9);
  EXPECT_EQ(shape.GetPoint(1, 0).X, 5);

  shape.SetPointInternal(1, 2, {7, 7});
  EXPECT_EQ(shape.GetNumPoints(), 7);
  shape.SetPointInternal(1, -1, {8, 8});
  EXPECT_EQ(shape.GetNumPoints(), 8);

  shape.DeletePointInternal(0, 1);
  EXPECT_EQ(shape.GetPoint(0, 1).Y, 1);
  EXPECT_EQ(shape.GetPoint(1, 0).X, 5);
  while (!shape.IsEmpty()) shape.DeletePoint3DInternal(shape.GetNumParts() - 1, -1);
  EXPECT_EQ(shape.GetNumPoints(), 0);
}

TEST(Extent, EmptyShapeHasTheEmptyExtentAndProjectedExtentFollowsTheLayer) {
  TGIS_ShapePolygon empty;
  EXPECT_TRUE(GisExtentsEqual(empty.Extent(), GisMakeEmptyExtent()));
  EXPECT_EQ(empty.GeometrySize(), 0);

  FakeLayer layer;
  TGIS_ShapePolygon shape(nullptr, {}, false, 1, &layer);
  shape.Lock(gisLockProjection);
  shape.AddPart();
  for (TGIS_Point p : {TGIS_Point{0, 0}, {0, 2}, {3, 2}}) shape.AddPoint(p);
  shape.Unlock();
  EXPECT_TRUE(GisExtentsEqual(shape.Extent(), {0, 0, 3, 2}));
  EXPECT_TRUE(GisExtentsEqual(shape.ProjectedExtent(), {1000, 2000, 1003, 2002}));
  TGIS_ShapePolygon detached(&shape, {}, false, 0, nullptr);
  detached.SetLayer(nullptr);
  EXPECT_TRUE(GisExtentsEqual(detached.ProjectedExtent(), detached.Extent()));
}

}  // namespace
