// Shapes written record by record into a main file and read back through the record reader:
// every kind in every dimension keeps its points, and the record is exactly as long as its
// announced content length.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "formats/vector/shp/shp_geometry_writing.h"
#include "formats/vector/shp/shp_main_file.h"
#include "formats/vector/shp/shp_record_geometry.h"
#include "shapes/shape_arc.h"
#include "shapes/shape_multipoint.h"
#include "shapes/shape_point.h"
#include "shapes/shape_polygon.h"
#include "tests/formats/shp_test_support.h"

namespace {

// Builds one shape of a given kind and dimension, writes it as the sole record of a new main file,
// then decodes that record and compares it with the points that went in. The first test takes each
// pairing of kind and dimension through this path and checks lengths, type codes, parts,
// coordinates and ranges. The second maps a decoded record onto another shape and writes it
// through the same helper, so the two files can be compared whole.
std::unique_ptr<TGIS_Shape> makeShape(TGIS_ShapeType type, TGIS_DimensionType dimension) {
  switch (type) {
    case gisShapeTypePoint: return std::make_unique<TGIS_ShapePoint>(dimension);
    case gisShapeTypeMultiPoint: return std::make_unique<TGIS_ShapeMultiPoint>(dimension);
    case gisShapeTypeArc: return std::make_unique<TGIS_ShapeArc>(dimension);
    // Kinds not named above become polygons, matching the fall-through at the end of partsFor.
    default: return std::make_unique<TGIS_ShapePolygon>(dimension);
  }
}

// Parts of distinct points; polygon rings are given closed so that the shape keeps them as is.
std::vector<std::vector<TGIS_Point3D>> partsFor(TGIS_ShapeType type) {
  if (type == gisShapeTypePoint) return {{{1.5, -2.25, 7, 0.5}}};
  if (type == gisShapeTypeMultiPoint) return {{{1, 2, 3, 4}, {5, 6, 7, 8}, {-9, 10, -11, 12}}};
  // Parts of two and three points, so a misplaced part boundary shows up in the part sizes.
  if (type == gisShapeTypeArc) return {{{0, 0, 1, 10}, {1, 1, 2, 11}}, {{5, 5, 3, 12}, {6, 5, 4, 13}, {7, 6, 5, 14}}};
  // The outer ring runs clockwise and the inner one counter-clockwise, the format's order for a
  // ring and its hole. Closing points repeat Z and M as well as X and Y.
  return {{{0, 0, 1, 1}, {0, 10, 2, 2}, {10, 10, 3, 3}, {10, 0, 4, 4}, {0, 0, 1, 1}},
          {{2, 2, 5, 5}, {4, 2, 6, 6}, {4, 4, 7, 7}, {2, 2, 5, 5}}};
}

// The units differ: contentLength counts 16-bit words, as the format does, while fileSize counts
// bytes.
struct Written {
  std::int32_t contentLength = 0;
  std::int64_t fileSize = 0;
};

// The writer is local to this function, so it is destroyed before the caller opens the same path
// for reading.
Written writeOne(const std::string& path, const TGIS_Shape& shape) {
  TGIS_FileSHP file(path, gisStreamCreate);
  // The file takes the numeric code that combines kind and dimension; the record below takes the
  // two separately.
  file.ShapeType = TGIS_FileSHPInternal::ShapeTypeToInt(shape.ShapeType(), shape.Dimension());
  file.WriteHeader();
  TGIS_RecordSHP record;
  record.RecordNumber = 1;
  record.ContentLength = shp::RecordContentLength(shape);
  record.ShapeType = shape.ShapeType();
  record.Dimension = shape.Dimension();
  file.WriteRecord(record);
  file.WriteGeometry(shape);
  // Written a second time because the header states the file's length, which is known only once
  // the geometry is in place.
  file.WriteHeader();
  return {record.ContentLength, file.Size()};
}

TEST(ShapefileGeometryWriting, EveryKindAndDimensionReadsBack) {
  const auto dir = shp_test::ScratchDir("geometry_writing");
  const TGIS_ShapeType types[] = {gisShapeTypePoint, gisShapeTypeMultiPoint, gisShapeTypeArc,
                                  gisShapeTypePolygon};
  struct Dim {
    TGIS_DimensionType written;
    // XYZ and XYZM share offset 10, so points get codes 1, 11, 21 and 11; the flags below tell
    // those two apart.
    std::int32_t codeOffset;  // added to the XY code
    bool z, m;                // the blocks the record carries
  };
  // An XYZ shape is written without an M block (no measures of zero it never had); XYM has no
  // Z block.
  const Dim dims[] = {{gisDimensionXY, 0, false, false},
                      {gisDimensionXYZ, 10, true, false},
                      {gisDimensionXYM, 20, false, true},
                      {gisDimensionXYZM, 10, true, true}};
  int n = 0;
  for (const TGIS_ShapeType type : types) {
    for (const Dim& dim : dims) {
      const std::string where = "type " + std::to_string(type) + " dim " + std::to_string(dim.written);
      auto shape = makeShape(type, dim.written);
      const auto parts = partsFor(type);
      shape->Lock(gisLockProjection);
      for (const auto& part : parts) {
        shape->AddPart();
        for (const TGIS_Point3D& p : part) shape->AddPoint3D(p);
      }
      shape->Unlock();

      const std::string path = (dir / ("s" + std::to_string(n++) + ".shp")).string();
      const Written w = writeOne(path, *shape);
      // 100 bytes of file header, 8 of record header, then the content. An XY point has a 4-byte
      // code and two doubles: 20 bytes, 10 words, a file of 128.
      EXPECT_EQ(w.fileSize, 100 + 8 + 2 * std::int64_t{w.contentLength}) << where;

      TGIS_FileSHP file(path, gisStreamRead);
      file.CursorOpen(0);
      const TGIS_RecordSHP& r = file.ReadRecord(0);
      const std::int32_t xyCode = TGIS_FileSHPInternal::ShapeTypeToInt(type, gisDimensionXY);
      EXPECT_EQ(r.ShapeTypeEx, xyCode + dim.codeOffset) << where;
      const auto g = shp::RecordGeometry::Decode(r, file.ReadOffset(0), path);
      // A wrong kind ends the test here, since the checks below choose what to ask by kind.
      ASSERT_EQ(g.ShapeType(), type) << where;
      EXPECT_EQ(g.HasZ(), dim.z) << where;
      EXPECT_EQ(g.HasM(), dim.m) << where;
      // Runs on across parts, because Point counts through the whole record: the polygon's second
      // ring starts at 5.
      std::int32_t index = 0;
      for (std::size_t p = 0; p < parts.size(); ++p) {
        // Point and multipoint records hold no part table, so part sizes are compared just for
        // arcs and polygons.
        if (type != gisShapeTypeMultiPoint && type != gisShapeTypePoint) {
          ASSERT_EQ(g.PartSize(static_cast<std::int32_t>(p)), static_cast<std::int32_t>(parts[p].size())) << where;
        }
        for (const TGIS_Point3D& want : parts[p]) {
          const TGIS_Point3D got = g.Point(index++);
          EXPECT_EQ(got.X, want.X) << where;
          EXPECT_EQ(got.Y, want.Y) << where;
          const bool ownZ = dim.written == gisDimensionXYZ || dim.written == gisDimensionXYZM;
          const bool ownM = dim.written == gisDimensionXYM || dim.written == gisDimensionXYZM;
          if (dim.z) {
            EXPECT_EQ(got.Z, ownZ ? want.Z : 0) << where;
          }
          if (dim.m) {
            EXPECT_EQ(got.M, ownM ? want.M : 0) << where;
          }
        }
      }
      // Catches surplus points: the polygon must end at 5 + 4 = 9.
      EXPECT_EQ(index, g.NumPoints()) << where;
      if (dim.z) {
        // The multipoint's Z values 3, 7 and -11 give -11 to 7, so neither end can be taken from
        // the first point.
        EXPECT_EQ(g.ZMin(), shape->PointsZMin()) << where;
        EXPECT_EQ(g.ZMax(), shape->PointsZMax()) << where;
      }
      if (dim.m && dim.written != gisDimensionXYZ) {
        EXPECT_EQ(g.MMax(), shape->PointsMMax()) << where;
      }
    }
  }
}

TEST(ShapefileGeometryWriting, MappedShapeWritesTheBytesItWasReadFrom) {
  // A record mapped onto a shape and written again is the same record, byte for byte.
  const auto dir = shp_test::ScratchDir("geometry_rewrite");
  // XYZM makes the record carry both optional blocks.
  auto source = std::make_unique<TGIS_ShapeArc>(gisDimensionXYZM);
  source->Lock(gisLockProjection);
  for (const auto& part : partsFor(gisShapeTypeArc)) {
    source->AddPart();
    for (const TGIS_Point3D& p : part) source->AddPoint3D(p);
  }
  source->Unlock();
  const std::string first = (dir / "first.shp").string();
  writeOne(first, *source);

  TGIS_FileSHP file(first, gisStreamRead);
  file.CursorOpen(0);
  const TGIS_RecordSHP& r = file.ReadRecord(0);
  const auto geometry = shp::RecordGeometry::Decode(r, file.ReadOffset(0), first);
  // The dimension comes from the decoded record, as writeOne derives the type code and content
  // length from the shape it is given.
  TGIS_ShapeArc mapped(nullptr, geometry.Blocks(), true, 1, nullptr, geometry.Dimension());
  const std::string second = (dir / "second.shp").string();
  writeOne(second, mapped);
  // Headers are compared too. Five points in two parts take 244 content bytes, so each file should
  // hold 352.
  EXPECT_EQ(shp_test::ReadBytes(first), shp_test::ReadBytes(second));
}

}  // namespace
