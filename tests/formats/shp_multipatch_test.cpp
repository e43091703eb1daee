// Multipatch shapefiles as ogr2ogr writes them (-lco SHPT=MULTIPATCH): read with their part
// types and heights, and a record written back reads equal. Skipped without ogr2ogr.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "formats/vector/shp/layer_shp.h"
#include "formats/vector/shp/shp_geometry_writing.h"
#include "formats/vector/shp/shp_main_file.h"
#include "shapes/shape_multipatch.h"
#include "tests/formats/shp_test_support.h"

namespace {

namespace fs = std::filesystem;

// The shapefile ogr2ogr makes of one WKT geometry per row; empty when ogr2ogr is missing.
fs::path OgrMultipatch(const fs::path& dir, const std::string& name,
                       const std::vector<std::string>& wkts) {
  // The shell's own lookup decides here: a nonzero status means the command is not on the path,
  // and the empty path returned tells the test to skip.
  if (std::system("command -v ogr2ogr >/dev/null 2>&1") != 0) return {};
  const fs::path csv = dir / (name + ".csv");
  std::ofstream out(csv);
  out << "id,WKT\n";
  // Each WKT text is quoted because its commas would otherwise split it into several CSV cells;
  // ids count from 1.
  for (std::size_t i = 0; i < wkts.size(); ++i) out << i + 1 << ",\"" << wkts[i] << "\"\n";
  // Closing flushes the buffered rows; ogr2ogr runs as another process and could otherwise see a
  // short file.
  out.close();
  const fs::path shp = dir / (name + ".shp");
  // ogr2ogr takes the destination before the source. The single quotes keep a path with spaces as
  // one argument.
  const std::string command = "ogr2ogr -lco SHPT=MULTIPATCH -select id '" + shp.string() + "' '" +
                              csv.string() + "' >/dev/null 2>&1";
  // A failed conversion gives the same empty path as a missing tool, so callers have one case to
  // test.
  return std::system(command.c_str()) == 0 ? shp : fs::path();
}

struct Part {
  TGIS_PartType type;
  std::vector<TGIS_Point3D> points;
};

// Copies every part out as plain values, since the layer that supplies the shapes is destroyed on
// return. The type checks are EXPECTs, so a wrong shape is reported and the reading goes on.
std::vector<std::vector<Part>> ReadAll(const fs::path& shp) {
  TGIS_LayerSHP layer;
  layer.SetPath(shp.string());
  layer.Open();
  std::vector<std::vector<Part>> records;
  for (TGIS_Shape* s = layer.FindFirst(); s; s = layer.FindNext()) {
    EXPECT_EQ(s->ShapeType(), gisShapeTypeMultiPatch);
    EXPECT_NE(dynamic_cast<TGIS_ShapeMultiPatch*>(s), nullptr);
    std::vector<Part> parts;
    for (int p = 0; p < s->GetNumParts(); ++p) {
      Part part{s->GetPartType(p), {}};
      for (int i = 0; i < s->GetPartSize(p); ++i) part.points.push_back(s->GetPoint3D(p, i));
      parts.push_back(part);
    }
    records.push_back(parts);
  }
  return records;
}

TEST(ShapefileMultipatch, OgrFilesReadWithTheirPartTypes) {
  const fs::path dir = shp_test::ScratchDir("multipatch_read");
  // The triangles share the edge from 0 0 to 1 1, which leaves four distinct vertices with heights
  // 1 to 4.
  const fs::path tin = OgrMultipatch(
      dir, "tin", {"TIN Z (((0 0 1,0 1 2,1 1 3,0 0 1)),((0 0 1,1 1 3,1 0 4,0 0 1)))"});
  if (tin.empty()) GTEST_SKIP() << "ogr2ogr is not installed";
  const auto tinRecords = ReadAll(tin);
  ASSERT_EQ(tinRecords.size(), 1u);
  ASSERT_EQ(tinRecords[0].size(), 1u);
  // Two triangles sharing an edge are written as one fan.
  EXPECT_EQ(tinRecords[0][0].type, gisPartTypeTriangleFan);
  // A fan of n points holds n - 2 triangles, so four points carry both; the last is the second
  // triangle's own corner, 1 0 4.
  ASSERT_EQ(tinRecords[0][0].points.size(), 4u);
  EXPECT_EQ(tinRecords[0][0].points[3].Z, 4);

  const fs::path areas = OgrMultipatch(
      dir, "areas",
      {"MULTIPOLYGON Z (((0 0 1,0 10 1,10 10 1,10 0 1,0 0 1),(2 2 1,8 2 1,8 8 1,2 8 1,2 2 1)),"
       "((20 0 5,20 5 5,25 5 5,20 0 5)))"});
  // The first conversion has shown that ogr2ogr works, so an empty path here is a failure and not
  // a reason to skip.
  ASSERT_FALSE(areas.empty());
  const auto records = ReadAll(areas);
  ASSERT_EQ(records.size(), 1u);
  // The first polygon gives its shell and its hole, the second a shell alone: three parts in one
  // record.
  ASSERT_EQ(records[0].size(), 3u);
  EXPECT_EQ(records[0][0].type, gisPartTypeOuterRing);
  EXPECT_EQ(records[0][1].type, gisPartTypeInnerRing);
  EXPECT_EQ(records[0][2].type, gisPartTypeOuterRing);
  // Every vertex of the second polygon has height 5, so the check holds whichever way round the
  // ring is stored.
  EXPECT_EQ(records[0][2].points[1].Z, 5);
}

TEST(ShapefileMultipatch, ARecordWrittenBackReadsEqual) {
  const fs::path dir = shp_test::ScratchDir("multipatch_write");
  const fs::path source = OgrMultipatch(
      dir, "source",
      {"MULTIPOLYGON Z (((0 0 1,0 10 2,10 10 3,10 0 4,0 0 1),(2 2 1,8 2 1,8 8 1,2 2 1)))"});
  if (source.empty()) GTEST_SKIP() << "ogr2ogr is not installed";
  TGIS_LayerSHP layer;
  layer.SetPath(source.string());
  layer.Open();
  TGIS_Shape* shape = layer.FindFirst();
  ASSERT_NE(shape, nullptr);

  const fs::path copy = dir / "copy.shp";
  {
    // The inner block ends the writer's life before the copy is read back below.
    TGIS_FileSHP file(copy.string(), gisStreamCreate);
    file.ShapeType = TGIS_FileSHPInternal::ShapeTypeToInt(shape->ShapeType(), shape->Dimension());
    // The first header takes up the 100 bytes before the records; the one written after the
    // geometry can carry the final file length.
    file.WriteHeader();
    TGIS_RecordSHP record;
    record.RecordNumber = 1;
    // The length goes into the record header ahead of the geometry, so it is computed from the
    // shape beforehand.
    record.ContentLength = shp::RecordContentLength(*shape);
    record.ShapeType = shape->ShapeType();
    record.Dimension = shape->Dimension();
    file.WriteRecord(record);
    file.WriteGeometry(*shape);
    file.WriteHeader();
  }
  const auto written = shp_test::ReadShapefile(copy);
  ASSERT_EQ(written.size(), 1u);
  EXPECT_EQ(written[0].ShapeType, gisShapeTypeMultiPatch);
  const auto original = ReadAll(source);
  ASSERT_EQ(written[0].Parts.size(), original[0].size());
  for (std::size_t p = 0; p < original[0].size(); ++p) {
    ASSERT_EQ(written[0].Parts[p].size(), original[0][p].points.size());
    for (std::size_t i = 0; i < original[0][p].points.size(); ++i) {
      EXPECT_EQ(written[0].Parts[p][i].X, original[0][p].points[i].X);
      EXPECT_EQ(written[0].Parts[p][i].Z, original[0][p].points[i].Z);
    }
  }
  // The part types travel too: the raw record holds them after the part starts.
  const std::vector<std::uint8_t> bytes = shp_test::ReadBytes(copy);
  // The 100-byte file header, the 8-byte record header, then 44 bytes of type code (4), box (32)
  // and two counts (8), then two 4-byte part starts: the types begin at byte 160.
  const std::size_t types = 100 + 8 + 44 + 4 * 2;
  ASSERT_GT(bytes.size(), types + 8);
  // Part types are 4-byte little-endian integers, so a small code shows whole in its first byte
  // and the next type lies 4 bytes on.
  EXPECT_EQ(bytes[types], gisPartTypeOuterRing);
  EXPECT_EQ(bytes[types + 4], gisPartTypeInnerRing);
}

}  // namespace
