/*
 * Checks how shapes store their points, Z, M and part data. A mapped shape reads the blocks of a
 * Record in place, so the Record has to outlive it; the first change, or a reservation, gives the
 * shape a copy of its own and leaves the record's bytes as they were. A shape's own geometry sits
 * in a single allocation that can be fitted to what is in use, reserved ahead, and grown again.
 * The later tests cover what is read from that storage: bounds, point edits across parts, and
 * stored against projected extents.
 */
#include <gtest/gtest.h>
#include <malloc.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "shapes/shape_arc.h"
#include "shapes/shape_multipatch.h"
#include "shapes/shape_multipoint.h"
#include "shapes/shape_point.h"
#include "shapes/shape_polygon.h"
#include "tests/shapes/calloc_sizes.h"
#include "tests/shapes/fake_layer.h"
#include "tests/shapes/record_builder.h"

namespace {

using shapes_test::CallocBytes;
using shapes_test::FakeLayer;
using shapes_test::RecordBuilder;

// A record's blocks as a reader hands them over once it has checked them.
struct Record {
  // The builders own the bytes that Blocks() refers to, so a shape mapped from them is valid only
  // while this Record lives and its builders stay unchanged.
  RecordBuilder parts, points, z, m;
  double zMin = 0, zMax = 0, mMin = 0, mMax = 0;

  // The second block stays empty for these records. The ranges are passed beside the Z and M
  // values, not computed from them here.
  shapes::RecordBlocks Blocks() const {
    return {parts.Bytes(), {}, points.Bytes(), z.Bytes(), m.Bytes(), zMin, zMax, mMin, mMax};
  }
  // Copies the four blocks end to end, so that a snapshot taken before an edit can be compared
  // with the record afterwards.
  std::vector<std::byte> Bytes() const {
    std::vector<std::byte> all;
    for (const RecordBuilder* b : {&parts, &points, &z, &m})
      all.insert(all.end(), b->Bytes().begin(), b->Bytes().end());
    return all;
  }
};

shapes::RecordBlocks View(const Record& record) { return record.Blocks(); }

// Two parts: (0,0) (1,0) (1,1) and (5,5) (6,5).
Record TwoPartArcRecord() {
  Record r;
  // After the box come 2 parts and 5 points, then the index of each part's first point: part 0
  // holds points 0 to 2, part 1 holds 3 and 4. The block takes 32 + 4 * 4 = 48 bytes.
  r.parts.Box(0, 0, 6, 5).Int(2).Int(5).Int(0).Int(3);
  for (double v : {0., 0., 1., 0., 1., 1., 5., 5., 6., 5.}) r.points.Double(v);
  return r;
}

TEST(MappedGeometry, MultipointXYZMReadsItsValuesAndRanges) {
  Record r;
  r.parts.Box(1, 2, 3, 4).Int(2);
  r.points.Double(1).Double(2).Double(3).Double(4);
  r.z.Double(-5).Double(7);
  r.m.Double(10).Double(20);
  r.zMin = -5;
  r.zMax = 7;
  r.mMin = 10;
  r.mMax = 20;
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
  // The box and the point count take 32 + 4 = 36 bytes, the two XY pairs 2 * 16 = 32. The Z and M
  // blocks are not part of this size.
  EXPECT_EQ(shape.GeometrySize(), 36 + 32);
}

TEST(MappedGeometry, PointsBeforeTheFirstPartStartBelongToNoPart) {
  Record r;
  // One part of four points that starts at index 2, so the points at 0 and 1 can be reached
  // through no part. The length is then that of (2,2) to (3,3) alone.
  r.parts.Box(0, 0, 3, 3).Int(1).Int(4).Int(2);
  for (double v : {0., 0., 1., 1., 2., 2., 3., 3.}) r.points.Double(v);
  const TGIS_ShapeArc shape(nullptr, View(r), true, 1, nullptr);
  ASSERT_EQ(shape.GetPartSize(0), 2);
  EXPECT_EQ(shape.GetPoint(0, 0).X, 2);
  EXPECT_EQ(shape.GetPoint(0, 1).X, 3);
  EXPECT_DOUBLE_EQ(shape.Length(), std::sqrt(2.0));
}

TEST(Recreate, OwnSourcesAreCopiedAndMappedSourcesShared) {
  const Record record = TwoPartArcRecord();
  TGIS_ShapeArc mapped(nullptr, View(record), true, 5, nullptr);
  const auto sharing = mapped.CreateCopy();  // CreateCopy makes its own geometry
  EXPECT_FALSE(sharing->IsMapped());

  // A shape made from a mapped source points at the same record bytes, which must outlive both.
  // Uid 0 means that the source's uid is kept.
  TGIS_ShapeArc alsoMapped(&mapped, {}, false, 0, nullptr);
  EXPECT_TRUE(alsoMapped.IsMapped());
  EXPECT_EQ(alsoMapped.Points(), mapped.Points());
  EXPECT_EQ(alsoMapped.Uid(), 5);

  TGIS_ShapeArc own(nullptr, View(record), false, 5, nullptr);
  EXPECT_FALSE(own.IsMapped());
  TGIS_ShapeArc copy(&own, {}, false, -1, nullptr);
  // Unlike 0, a uid of -1 is taken as given.
  EXPECT_EQ(copy.Uid(), -1);
  // The added point must show in the copy alone, which proves that two shapes with their own
  // geometry share no block.
  copy.AddPoint({9, 9});
  EXPECT_EQ(copy.GetNumPoints(), 6);
  EXPECT_EQ(own.GetNumPoints(), 5);
}

TEST(Recreate, KeepsTheSourcesUidAndLayerWhenNoneIsGiven) {
  FakeLayer layer;
  const Record record = TwoPartArcRecord();
  TGIS_ShapeArc source(nullptr, View(record), false, 42, &layer);
  // Uid 0 and a null layer both stand for "as the source has it"; a shape that is to have no layer
  // needs SetLayer(nullptr) afterwards.
  TGIS_ShapeArc shape(&source, {}, false, 0, nullptr);
  EXPECT_EQ(shape.Uid(), 42);
  EXPECT_EQ(shape.Layer(), &layer);
}

TEST(MappedGeometry, FirstChangeCopiesTheBuffer) {
  const Record record = TwoPartArcRecord();
  const std::vector<std::byte> before = record.Bytes();
  TGIS_ShapeArc shape(nullptr, View(record), true, 1, nullptr);
  // The point goes to a private copy of the geometry, so the count grows from 5 to 6 while the
  // bytes the reader handed over stay equal to the snapshot.
  shape.AddPoint({7, 5});
  EXPECT_FALSE(shape.IsMapped());
  EXPECT_EQ(shape.GetNumPoints(), 6);
  EXPECT_EQ(record.Bytes(), before);
}

// Reset lets a mapped shape's geometry go without touching the reader's blocks: what is added
// afterwards is all the shape holds.
TEST(MappedGeometry, ResetLetsTheMappedGeometryGo) {
  const Record record = TwoPartArcRecord();
  const std::vector<std::byte> before = record.Bytes();
  TGIS_ShapeArc shape(nullptr, View(record), true, 1, nullptr);
  shape.Reset();
  EXPECT_TRUE(shape.IsEmpty());
  EXPECT_EQ(shape.GetNumParts(), 0);
  shape.AddPart();
  shape.AddPoint({7, 5});
  shape.AddPoint({8, 5});
  EXPECT_EQ(shape.GetNumParts(), 1);
  EXPECT_EQ(shape.GetNumPoints(), 2);
  EXPECT_EQ(record.Bytes(), before);
}

// A shape with Z and M gives them through GetPoint3DEx, as GetPoint3D does; one without leaves
// the caller's values.
TEST(OwnGeometry, GetPoint3DExGivesTheStoredZAndM) {
  TGIS_ShapeArc arc(gisDimensionXYZM);
  arc.AddPart();
  arc.AddPoint3D({1, 2, 3, 4});
  // The 9s are markers: they show whether the call wrote Z and M or left them alone.
  double x = 0, y = 0, z = 9, m = 9;
  arc.GetPoint3DEx(0, 0, x, y, z, m);
  EXPECT_EQ(x, 1);
  EXPECT_EQ(y, 2);
  EXPECT_EQ(z, 3);
  EXPECT_EQ(m, 4);
  TGIS_ShapePolygon flat(gisDimensionXY);
  flat.AddPart();
  flat.AddPoint({5, 6});
  // The first call has overwritten the markers with 3 and 4, so they are set again before the flat
  // shape is read.
  z = m = 9;
  flat.GetPoint3DEx(0, 0, x, y, z, m);
  EXPECT_EQ(x, 5);
  EXPECT_EQ(z, 9);
  EXPECT_EQ(m, 9);
}

// Fitted blocks hold the geometry as it was, and grow again for every later point, part and
// value; a mapped shape keeps its reader's blocks.
TEST(OwnGeometry, FittedBlocksKeepTheGeometryAndGrowAgain) {
  TGIS_ShapeArc shape(gisDimensionXYZM);
  shape.Lock(gisLockProjection);
  shape.AddPart();
  shape.AddPoint3D({1, 2, 3, 4});
  shape.AddPoint3D({5, 6, 7, 8});
  shape.FitOwnGeometry();
  EXPECT_EQ(shape.GetNumPoints(), 2);
  EXPECT_EQ(shape.GetPoint3D(0, 1).Z, 7);
  EXPECT_EQ(shape.GetPoint3D(0, 1).M, 8);
  // Far more parts and points than the fitted block holds, so it has to grow in points, Z, M and
  // part starts together without mixing them up.
  for (int part = 0; part < 3; ++part) {
    shape.AddPart();
    for (int i = 0; i < 40; ++i) shape.AddPoint3D({double(i), double(part), double(-i), 1});
  }
  shape.FitOwnGeometry();
  shape.AddPoint3D({100, 200, 300, 400});
  EXPECT_EQ(shape.GetNumParts(), 4);
  // 2 points before the first fit, 3 * 40 after it, and 1 after the second: 123. The last one
  // follows indices 0 to 39 of part 3 and so stands at index 40.
  EXPECT_EQ(shape.GetNumPoints(), 123);
  EXPECT_EQ(shape.GetPoint3D(0, 0).Y, 2);
  EXPECT_EQ(shape.GetPoint3D(2, 39).Z, -39);
  EXPECT_EQ(shape.GetPoint3D(3, 40).M, 400);

  const Record record = TwoPartArcRecord();
  TGIS_ShapeArc mapped(nullptr, View(record), true, 1, nullptr);
  mapped.FitOwnGeometry();
  EXPECT_TRUE(mapped.IsMapped());
  EXPECT_EQ(mapped.Points(), record.points.Bytes().data());
}

// A layer holds millions of shapes: the object stays small, and its own geometry is one
// allocation (points, Z, M, parts, part types) asking for what is in use once the shape is copied
// or fitted, or while a short line is built point by point.
TEST(OwnGeometry, OneTightAllocationForEveryKindOfShape) {
  // Raising this bound costs memory for each shape held, whatever the size of its geometry.
  static_assert(sizeof(TGIS_ShapeArc) <= 200 && sizeof(TGIS_ShapePoint) <= 200);
  const Record record = TwoPartArcRecord();
  const struct {
    const char* name;
    std::function<std::unique_ptr<TGIS_Shape>()> make;
    // 0 stands for a size worked out below from the counts that the shape reports.
    std::size_t bytes;  // in use: points, Z, M, parts block, part types
  } cases[] = {
      {"two-point line built", [] {
         // Two XY pairs take 32 bytes. The parts block takes 44: the box 32, the counts of parts
         // and points 8, one part start 4.
         auto shape = std::make_unique<TGIS_ShapeArc>();
         shape->Lock(gisLockProjection);
         shape->AddPart();
         shape->AddPoint({1, 2});
         shape->AddPoint({3, 4});
         shape->Unlock();
         return std::unique_ptr<TGIS_Shape>(std::move(shape));
       }, 32 + 44},
      {"copy of a mapped two-part arc", [&] {
         // The mapped source is gone when the copy is examined, so the copy may not lean on it. It
         // holds 5 * 16 = 80 bytes of points and the 48 bytes of the parts block.
         TGIS_ShapeArc mapped(nullptr, View(record), true, 1, nullptr);
         return mapped.CreateCopy();
       }, 80 + 48},
      {"XYZM multipoint fitted", [] {
         // Four doubles for each point make 5 * 32 bytes. A multipoint has no part starts, so its
         // box and single count add 36.
         auto shape = std::make_unique<TGIS_ShapeMultiPoint>(gisDimensionXYZM);
         shape->Lock(gisLockProjection);
         for (int i = 0; i < 5; ++i) shape->AddPoint3D({double(i), 1, 2, 3});
         shape->FitOwnGeometry();
         return std::unique_ptr<TGIS_Shape>(std::move(shape));
       }, 5 * 32 + 36},
      {"multipatch of two rings fitted", [] {
         auto shape = std::make_unique<TGIS_ShapeMultiPatch>(gisDimensionXYZ);
         shape->Lock(gisLockProjection);
         for (int ring = 0; ring < 2; ++ring) {
           shape->AddPart();
           for (int i = 0; i < 3; ++i) shape->AddPoint3D({double(i), double(ring), 1, 0});
         }
         shape->FitOwnGeometry();
         return std::unique_ptr<TGIS_Shape>(std::move(shape));
       }, 0},
      {"XYM point", [] {
         // X, Y and M make 3 * 8 = 24 bytes: a point needs no parts block, and the Z passed in has
         // no room in this dimension type.
         auto shape = std::make_unique<TGIS_ShapePoint>(gisDimensionXYM);
         shape->AddPoint3D({1, 2, 3, 4});
         return std::unique_ptr<TGIS_Shape>(std::move(shape));
       }, 24},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::unique_ptr<TGIS_Shape> shape = c.make();
    const std::byte* block = shape->Points();
    ASSERT_NE(block, nullptr);
    // This accepts only the start of a heap block, so the test relies on the points standing first
    // in the allocation.
    const std::size_t usable = malloc_usable_size(const_cast<std::byte*>(block));
    const int points = shape->GetNumPoints();
    // For the multipatch, a point takes 24 bytes as X, Y and Z. The box and the two counts take
    // 40, and a part takes 8: 4 for its start and 4 for its type.
    const std::size_t bytes =
        c.bytes ? c.bytes
                : std::size_t(points) * 24 + 40 + 8 * std::size_t(shape->GetNumParts());
    // The allocator may round a request up, so the exact size is checked against what was asked
    // for, and the usable size only has to reach it.
    EXPECT_EQ(CallocBytes(block), bytes);
    EXPECT_GE(usable, bytes);
    // Blocks that a kind of shape does not have are null and skipped. The others must point into
    // the same allocation as the points.
    for (const std::byte* other :
         {shape->PointsZ(), shape->PointsM(), shape->Parts(), shape->PartTypes()})
      if (other) {
        EXPECT_GE(other, block);
        EXPECT_LT(other, block + usable);
      }
  }
  // Each kind grows again from its tight block and keeps what it held.
  TGIS_ShapeMultiPatch patch(gisDimensionXYZ);
  patch.Lock(gisLockProjection);
  patch.AddPart();
  for (int i = 0; i < 3; ++i) patch.AddPoint3D({double(i), 0, double(i), 0});
  patch.FitOwnGeometry();
  patch.AddPart();
  // Only part 1 is given a type. Part 0 must still read as the default ring after the block has
  // grown.
  patch.SetPartType(1, gisPartTypeInnerRing);
  for (int i = 0; i < 20; ++i) patch.AddPoint3D({double(i), 1, double(-i), 0});
  EXPECT_EQ(patch.GetNumParts(), 2);
  EXPECT_EQ(patch.GetPartType(0), gisPartTypeRing);
  EXPECT_EQ(patch.GetPartType(1), gisPartTypeInnerRing);
  EXPECT_EQ(patch.GetPoint3D(0, 2).Z, 2);
  EXPECT_EQ(patch.GetPoint3D(1, 19).Z, -19);
  // After a reset the shape is filled again from nothing, and neither the old points nor their Z
  // values may show through.
  patch.Reset();
  EXPECT_TRUE(patch.IsEmpty());
  patch.AddPart();
  patch.AddPoint3D({7, 8, 9, 0});
  EXPECT_EQ(patch.GetNumPoints(), 1);
  EXPECT_EQ(patch.GetPoint3D(0, 0).Z, 9);
}

// Room reserved ahead takes the points that follow without the block moving, next to the
// points a shape already holds; a mapped shape gets its own copy first and leaves the record.
TEST(OwnGeometry, ReservedRoomTakesTheNextPointsWhereTheyStand) {
  TGIS_ShapeArc arc(gisDimensionXYZM);
  arc.Lock(gisLockProjection);
  arc.AddPart();
  arc.AddPoint3D({1, 2, 3, 4});
  // Room for 2 more parts and 7 more points beyond those held: 3 for the current part and 2 for
  // each new part. Asking for fewer would let the block move below.
  arc.ReserveGeometry(2, 7);
  // Taken after the reservation, which may itself move the block.
  const std::byte* block = arc.Points();
  for (int i = 0; i < 3; ++i) arc.AddPoint3D({double(i), 1, double(i), 5});
  for (int part = 0; part < 2; ++part) {
    arc.AddPart();
    for (int i = 0; i < 2; ++i) arc.AddPoint3D({double(part), double(i), -1, 6});
  }
  EXPECT_EQ(arc.Points(), block);
  EXPECT_EQ(arc.GetNumParts(), 3);
  EXPECT_EQ(arc.GetNumPoints(), 8);
  EXPECT_EQ(arc.GetPoint3D(0, 0).M, 4);
  EXPECT_EQ(arc.GetPoint3D(0, 3).Z, 2);
  EXPECT_EQ(arc.GetPoint3D(2, 1).Y, 1);

  const Record record = TwoPartArcRecord();
  const std::vector<std::byte> before = record.Bytes();
  TGIS_ShapeArc mapped(nullptr, View(record), true, 1, nullptr);
  // The reservation alone makes the private copy, before any point is added, so the address taken
  // next is that of the shape's own block.
  mapped.ReserveGeometry(0, 4);
  EXPECT_FALSE(mapped.IsMapped());
  const std::byte* own = mapped.Points();
  for (int i = 0; i < 4; ++i) mapped.AddPoint({7, double(i)});
  EXPECT_EQ(mapped.Points(), own);
  EXPECT_EQ(mapped.GetNumPoints(), 9);
  // The 4 new points join part 1 behind its own two, so index 1 still gives (6, 5).
  EXPECT_EQ(mapped.GetPoint(1, 1).X, 6);
  EXPECT_EQ(record.Bytes(), before);
}

// Whether every point as GetPoint gives it lies within a bound: through the layer's projection
// where the shape's points are projected, straight from the stored points where they are not.
TEST(PointsWithin, JudgesThePointsAsGetPointGivesThem) {
  const double nan = std::nan("");
  FakeLayer layer;
  // The first ring is the same harmless one in each polygon, so the answer hangs on the second
  // part. Points go in under gisLockProjection to be stored as given; the lock set last, and left
  // on, decides how the check reads them.
  const auto polygon = [&](shapes::ShapeLayer* _layer, TGIS_Lock _lock, TGIS_DimensionType _dim,
                           std::vector<TGIS_Point> _second) {
    auto shape = std::make_unique<TGIS_ShapePolygon>(nullptr, shapes::RecordBlocks{}, false, 1,
                                                     _layer, _dim);
    shape->Lock(gisLockProjection);
    shape->AddPart();
    for (TGIS_Point p : {TGIS_Point{0, 0}, {0, 10}, {10, 10}}) shape->AddPoint(p);
    shape->AddPart();
    for (TGIS_Point p : _second) shape->AddPoint(p);
    shape->Unlock();
    shape->Lock(_lock);
    return std::unique_ptr<TGIS_Shape>(std::move(shape));
  };
  auto multipoint = std::make_unique<TGIS_ShapeMultiPoint>();
  multipoint->AddPoint({1, 1});
  multipoint->AddPoint({nan, 1});
  // The bound is 5000. A stored X of 4500 is within it, but projects to 4500 + 1000 = 5500 and is
  // beyond. The bound holds for negative values too, as -5001 shows, and a NaN is never within.
  const struct {
    const char* name;
    std::unique_ptr<TGIS_Shape> shape;
    bool within;
  } cases[] = {
      {"stored, within", polygon(nullptr, gisLockNone, gisDimensionXY, {{1, 1}, {4500, 1}, {1, 3}}),
       true},
      {"stored, beyond in a later part",
       polygon(nullptr, gisLockNone, gisDimensionXY, {{1, 1}, {1, -5001}, {2, 1}}), false},
      {"stored, NaN", polygon(nullptr, gisLockNone, gisDimensionXYZM, {{1, 1}, {nan, 1}, {2, 1}}),
       false},
      {"projected beyond",
       polygon(&layer, gisLockNone, gisDimensionXY, {{1, 1}, {4500, 1}, {1, 3}}), false},
      {"projected beyond, 3D",
       polygon(&layer, gisLockNone, gisDimensionXYZ, {{1, 1}, {4500, 1}, {1, 3}}), false},
      {"in a layer, read as stored",
       polygon(&layer, gisLockProjection, gisDimensionXY, {{1, 1}, {4500, 1}, {1, 3}}), true},
      {"multipoint with NaN", std::move(multipoint), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.shape->PointsWithin(5000), c.within);
  }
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
  // Part 1 has to start one point later after this, or its first point would read as the last one
  // of part 0.
  shape.InsertPointInternal(0, 1, {9, 9});
  // While the lock is held no closing points are added to the rings, so the count is 3 + 3 + 1.
  EXPECT_EQ(shape.GetNumPoints(), 7);
  EXPECT_EQ(shape.GetPartSize(0), 4);
  EXPECT_EQ(shape.GetPoint(0, 1).X, 9);
  EXPECT_EQ(shape.GetPoint(1, 0).X, 5);

  shape.SetPointInternal(1, 2, {7, 7});
  EXPECT_EQ(shape.GetNumPoints(), 7);
  // Index -1 appends to the part instead of replacing a point, so the count goes from 7 to 8.
  shape.SetPointInternal(1, -1, {8, 8});
  EXPECT_EQ(shape.GetNumPoints(), 8);

  shape.DeletePointInternal(0, 1);
  EXPECT_EQ(shape.GetPoint(0, 1).Y, 1);
  EXPECT_EQ(shape.GetPoint(1, 0).X, 5);
  while (!shape.IsEmpty()) shape.DeletePoint3DInternal(shape.GetNumParts() - 1, -1);
  // The loop takes points off the last part until none are left. It can end only if an emptied
  // part drops out as well, so that the last part becomes the one before it.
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
  // The stored extent moved by the layer's shift of (1000, 2000); Extent() itself does not pass
  // through the layer.
  EXPECT_TRUE(GisExtentsEqual(shape.ProjectedExtent(), {1000, 2000, 1003, 2002}));
  TGIS_ShapePolygon detached(&shape, {}, false, 0, nullptr);
  // The null layer given to the constructor kept the source's layer, so it has to be cleared here
  // for the two extents to agree.
  detached.SetLayer(nullptr);
  EXPECT_TRUE(GisExtentsEqual(detached.ProjectedExtent(), detached.Extent()));
}

}  // namespace
