/*
 * Checks the byte array a shape exports, by its size, by its contents and by building a shape
 * again from it. Shapes come mostly from WKT and are exported to bytes; the bytes are then cut
 * into blocks that a second shape is re-created over. That shape must export the same bytes and,
 * for the WKT shapes, have the same points and ranges. The cutting repeats the layout by hand, so
 * a change to the exported layout has to be made there as well.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "foundation/bytes.h"
#include "geometry/var_writer.h"
#include "geometry/wkt_reader.h"
#include "interchange_fixtures.h"
#include "shapes/shape_arc.h"
#include "shapes/shape_complex.h"
#include "shapes/shape_multipatch.h"
#include "shapes/shape_multipoint.h"
#include "shapes/shape_point.h"
#include "shapes/shape_polygon.h"

namespace {

using namespace interchange_test;

std::unique_ptr<TGIS_Shape> FromWkt(const char* _text) {
  return GisCreateShapeFromWKT(_text, nullptr, {}, false, -1, nullptr);
}
// The vector starts empty, so a shape that exports nothing comes back as an array of size 0.
std::vector<std::uint8_t> Var(const TGIS_Shape& _shape) {
  std::vector<std::uint8_t> bytes;
  _shape.ExportToVAR(bytes);
  return bytes;
}
// The offset and size are in bytes and are not checked against the array. The span only points
// into it, so the vector must outlive the span.
std::span<const std::byte> Span(const std::vector<std::uint8_t>& _bytes, std::size_t _from,
                                std::size_t _size) {
  return {reinterpret_cast<const std::byte*>(_bytes.data()) + _from, _size};
}

// The byte array cut back into the blocks of the stored layout, as a shape of the same class and
// dimension re-creates itself over it.
shapes::RecordBlocks Blocks(const TGIS_Shape& _like, const std::vector<std::uint8_t>& _var) {
  // The view takes a pointer to mutable bytes, hence the cast; it is only read from here.
  const TGIS_Bytes view(const_cast<std::uint8_t*>(_var.data()), 0,
                        static_cast<std::int32_t>(_var.size()));
  const TGIS_DimensionType dim = _like.Dimension();
  const bool z = dim == gisDimensionXYZ || dim == gisDimensionXYZM;
  const bool m = dim == gisDimensionXYM || dim == gisDimensionXYZM;
  shapes::RecordBlocks blocks;
  if (_like.ShapeType() == gisShapeTypePoint) {
    // A point has no header, just its coordinates. For XYZ the export is 32 bytes but the block
    // takes 24, leaving out the zero measure at the end.
    blocks.Points = Span(_var, 0, 16 + (z ? 8 : 0) + (m ? 8 : 0));
    return blocks;
  }
  const bool multipoint = _like.ShapeType() == gisShapeTypeMultiPoint;
  // The counts follow the 32 bytes of the box. A multipoint has no part count, so its point count
  // sits at 32 instead of 36 and its points begin at 36.
  const std::size_t parts = multipoint ? 0 : static_cast<std::size_t>(view.ReadInt32(32));
  const std::size_t points = static_cast<std::size_t>(view.ReadInt32(multipoint ? 32 : 36));
  std::size_t at = multipoint ? 36 : 40 + 4 * parts;
  // This block starts at byte 0, so it holds the box and the counts as well as the part starts.
  blocks.Parts = Span(_var, 0, at);
  if (_like.ShapeType() == gisShapeTypeMultiPatch) {
    blocks.PartTypes = Span(_var, at, 4 * parts);
    at += 4 * parts;
  }
  blocks.Points = Span(_var, at, 16 * points);
  at += 16 * points;
  // Each range block is a minimum, a maximum and then one double per point: 16 + 8 * points bytes.
  // The Z block comes first, so the offset must move past it before the measures are read.
  if (z) {
    blocks.ZMin = view.ReadDouble(static_cast<std::int32_t>(at));
    blocks.ZMax = view.ReadDouble(static_cast<std::int32_t>(at + 8));
    blocks.ZValues = Span(_var, at + 16, 8 * points);
    at += 16 + 8 * points;
  }
  // An XYZ array also ends with a measure block of zeros; it is left uncut because the dimension
  // has no M.
  if (m) {
    blocks.MMin = view.ReadDouble(static_cast<std::int32_t>(at));
    blocks.MMax = view.ReadDouble(static_cast<std::int32_t>(at + 8));
    blocks.MValues = Span(_var, at + 16, 8 * points);
  }
  return blocks;
}

// MULTIPOINT M of two points: 36 for the header, 32 for the points, 16 + 16 for the measures, 100
// in all. LINESTRING Z of three: 44 + 48, then 40 for Z and 40 for the zero measures, 172. The
// polygons have nine points with the closing ones: 48 + 144 = 192.
TEST(VariantArray, SizesByClassAndDimension) {
  struct Case {
    const char* wkt;
    std::size_t size;
  } cases[] = {
      {"POINT(1 2)", 16},
      {"POINT Z(1 2 3)", 32},
      {"POINT M(1 2 4)", 24},
      {"POINT ZM(1 2 3 4)", 32},
      {"MULTIPOINT M((1 2 3),(4 5 6))", 100},
      {"LINESTRING Z(0 0 1,1 1 2,2 0 3)", 172},
      {"MULTIPOLYGON(((0 0,0 4,4 4,4 0,0 0)),((5 5,5 6,6 6,5 5)))", 192},
  };
  for (const Case& c : cases) EXPECT_EQ(Var(*FromWkt(c.wkt)).size(), c.size) << c.wkt;

  const auto xy = Var(*FromWkt("POINT(1 2)"));
  std::vector<std::uint8_t> expected;
  AppendDouble(expected, 1);
  AppendDouble(expected, 2);
  EXPECT_EQ(xy, expected);
  const auto xyz = Var(*FromWkt("POINT Z(1 2 3)"));
  // The expected bytes grow from the XY case: the same 16 bytes, then Z, then a measure of 0 that
  // the WKT did not give.
  AppendDouble(expected, 3);
  AppendDouble(expected, 0);
  EXPECT_EQ(xyz, expected);
}

TEST(VariantArray, ShapesRecreatedOverTheBytesAreTheSame) {
  for (const char* wkt :
       {"POINT(1 2)", "POINT Z(1 2 3)", "POINT M(1 2 4)", "POINT ZM(1 2 3 4)",
        "MULTIPOINT M((1 2 3),(4 5 6))", "MULTIPOINT ZM((1 2 3 4),(5 6 7 8))",
        "LINESTRING Z(0 0 1,1 1 2,2 0 3)",
        "MULTILINESTRING ZM((0 0 1 2,1 1 2 3),(5 5 0 0,6 6 1 1))",
        "POLYGON((0 0,0 10,10 10,10 0,0 0),(2 2,4 2,4 4,2 2))",
        "MULTIPOLYGON M(((0 0 1,0 4 2,4 4 3,0 0 1)),((5 5 0,5 6 0,6 6 9,5 5 0)))"}) {
    const auto shape = FromWkt(wkt);
    const std::vector<std::uint8_t> bytes = Var(*shape);
    // The copy serves to get an object of the same class; its contents are then replaced from the
    // blocks. The blocks point into bytes, which stays alive to the end of the loop body.
    std::unique_ptr<TGIS_Shape> copy = shape->CreateCopy();
    copy->Recreate(nullptr, Blocks(*shape, bytes), false, 7, nullptr, shape->Dimension());
    EXPECT_EQ(Var(*copy), bytes) << wkt;
    const Parts expected = StoredParts(*shape);
    const Parts actual = StoredParts(*copy);
    ASSERT_EQ(actual.size(), expected.size()) << wkt;
    for (std::size_t i = 0; i < expected.size(); ++i) {
      ASSERT_EQ(actual[i].size(), expected[i].size()) << wkt;
      for (std::size_t j = 0; j < expected[i].size(); ++j)
        EXPECT_TRUE(SamePoint(actual[i][j], expected[i][j])) << wkt;
    }
    // Compared with == and no tolerance: the doubles go through the array as raw bytes, so nothing
    // may be rounded.
    const TGIS_Extent a = copy->Extent();
    const TGIS_Extent b = shape->Extent();
    EXPECT_TRUE(a.XMin == b.XMin && a.YMin == b.YMin && a.XMax == b.XMax && a.YMax == b.YMax);
    EXPECT_EQ(copy->PointsZMin(), shape->PointsZMin()) << wkt;
    EXPECT_EQ(copy->PointsZMax(), shape->PointsZMax()) << wkt;
    EXPECT_EQ(copy->PointsMMin(), shape->PointsMMin()) << wkt;
    EXPECT_EQ(copy->PointsMMax(), shape->PointsMMax()) << wkt;
  }
}

TEST(VariantArray, MultipatchKeepsItsPartTypes) {
  TGIS_ShapeMultiPatch patch(gisDimensionXYZ);
  patch.Lock(gisLockInternal);
  patch.AddPart();
  for (const TGIS_Point3D& p : {TGIS_Point3D{0, 0, 1, 0}, {1, 0, 2, 0}, {0, 1, 3, 0}})
    patch.AddPoint3D(p);
  patch.AddPart();
  for (const TGIS_Point3D& p : {TGIS_Point3D{5, 5, 0, 0}, {6, 5, 0, 0}, {5, 6, 0, 0}})
    patch.AddPoint3D(p);
  patch.Unlock();
  // Two different types, so that swapped entries or one type given to both parts would show.
  patch.SetPartType(0, gisPartTypeTriangleFan);
  patch.SetPartType(1, gisPartTypeInnerRing);
  const auto bytes = Var(patch);
  // Box, counts and two starts; two part types; six points; the Z block; the zero M block.
  EXPECT_EQ(bytes.size(), 48u + 8 + 96 + (16 + 48) + (16 + 48));
  const TGIS_Bytes view(const_cast<std::uint8_t*>(bytes.data()), 0,
                        static_cast<std::int32_t>(bytes.size()));
  // The part types start right after the header: 40 + 4 * 2 = 48, four bytes each.
  EXPECT_EQ(view.ReadInt32(48), gisPartTypeTriangleFan);
  EXPECT_EQ(view.ReadInt32(52), gisPartTypeInnerRing);
  // Unlike the WKT test, this starts from an empty patch, so the part types read below can only
  // have come from the bytes.
  TGIS_ShapeMultiPatch copy(gisDimensionXYZ);
  copy.Recreate(nullptr, Blocks(patch, bytes), false, 1, nullptr, gisDimensionXYZ);
  EXPECT_EQ(copy.GetPartType(0), gisPartTypeTriangleFan);
  EXPECT_EQ(copy.GetPartType(1), gisPartTypeInnerRing);
  EXPECT_EQ(Var(copy), bytes);
}

TEST(VariantArray, EmptyAndComplexShapesLeaveTheArray) {
  // The array is filled beforehand so that both clearing it and appending to it would show.
  std::vector<std::uint8_t> kept{1, 2, 3};
  TGIS_ShapeArc empty(gisDimensionXYZ);
  empty.ExportToVAR(kept);
  TGIS_ShapePoint emptyPoint(gisDimensionXY);
  emptyPoint.ExportToVAR(kept);
  TGIS_ShapeComplex complex(gisDimensionXY);
  // The complex shape holds a point that would export 16 bytes alone, so it is the class, not a
  // lack of content, that leaves the array as it was.
  complex.AddShape(FromWkt("POINT(1 2)"));
  complex.ExportToVAR(kept);
  EXPECT_EQ(kept, (std::vector<std::uint8_t>{1, 2, 3}));
}

}  // namespace
