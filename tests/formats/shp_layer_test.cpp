// The shapefile layer: records delivered by their position, null shapes kept as rows without
// geometry, unreadable records counted, access by uid with and without the index, the dimension a Z file really has, code pages
// from the table and the ".cpg" file, registration, the public samples' coordinate systems and
// damaged copies.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "crs/coordinate_system.h"
#include "formats/vector/shp/layer_shp.h"
#include "formats/vector/vector_layers.h"
#include "foundation/exception.h"
#include "foundation/variant_convert.h"
#include "shapes/multipatch_faces.h"
#include "shapes/shape.h"
#include "tests/formats/shp_test_support.h"
#include "tests/support/shared_testdata.h"
#include "tests/support/sweep_seed.h"
#include "viewer/layers/layer_registry.h"

namespace fs = std::filesystem;

namespace {

using shp_test::ByteWriter;

// A point record's content (after the type code): X, Y and the extra doubles given.
std::vector<std::uint8_t> pointContent(double x, double y, std::vector<double> extra = {}) {
  ByteWriter w;
  w.Double(x).Double(y);
  for (double v : extra) w.Double(v);
  return w.bytes;
}

struct Record {
  std::int32_t code;
  std::vector<std::uint8_t> content;  // after the type code
};

// Writes name.shp (and name.shx unless told not to) of the records under the header code, and
// name.dbf with an "ID" column holding each record's number.
fs::path writeShapefile(const fs::path& dir, const std::string& name, std::int32_t headerCode,
                        const std::vector<Record>& records, bool withIndex = true,
                        std::uint8_t driver = 0x57) {
  std::int64_t size = 100;
  for (const Record& r : records) size += 12 + static_cast<std::int64_t>(r.content.size());
  ByteWriter shp = shp_test::ShapefileHeader(headerCode, size);
  ByteWriter shx = shp_test::ShapefileHeader(headerCode, 100 + 8 * static_cast<std::int64_t>(records.size()));
  std::vector<std::string> rows;
  for (std::size_t i = 0; i < records.size(); ++i) {
    const Record& r = records[i];
    const auto words = static_cast<std::int32_t>((4 + r.content.size()) / 2);
    shx.IntBE(static_cast<std::int32_t>(shp.bytes.size() / 2)).IntBE(words);
    shp.IntBE(static_cast<std::int32_t>(i + 1)).IntBE(words).IntLE(r.code);
    shp.bytes.insert(shp.bytes.end(), r.content.begin(), r.content.end());
    rows.push_back(std::string(3 - std::to_string(i + 1).size(), ' ') + std::to_string(i + 1));
  }
  const fs::path path = dir / (name + ".shp");
  shp_test::WriteBytes(path, shp.bytes);
  if (withIndex) shp_test::WriteBytes(dir / (name + ".shx"), shx.bytes);
  shp_test::WriteBytes(dir / (name + ".dbf"), shp_test::MakeTable({{"ID", 'N', 3, 0}}, rows, driver));
  return path;
}

std::unique_ptr<TGIS_LayerSHP> openLayer(const fs::path& path) {
  auto layer = std::make_unique<TGIS_LayerSHP>();
  layer->SetPath(path.string());
  layer->Open();
  return layer;
}

struct Seen {
  int uid;
  double x;
  std::int64_t id;
};

std::size_t count(TGIS_LayerSHP& layer) {
  std::size_t n = 0;
  for (layer.CursorFirst(0, false, GisMakeMaxExtent(), "", nullptr, "", true); !layer.CursorEof(0);
       layer.CursorNext(0))
    ++n;
  return n;
}

std::vector<Seen> walk(TGIS_LayerSHP& layer) {
  std::vector<Seen> seen;
  for (layer.CursorFirst(0, false, GisMakeMaxExtent(), "", nullptr, "", true); !layer.CursorEof(0);
       layer.CursorNext(0)) {
    TGIS_Shape* s = layer.CursorShape(0);
    const double x = s->GetNumParts() > 0 ? s->GetPoint(0, 0).X : -1;
    seen.push_back({s->Uid(), x, GisVarToInt64OrZero(s->GetField("ID"))});
  }
  return seen;
}

TEST(ShapefileLayer, RecordsKeepTheirPositionsAsUids) {
  const fs::path dir = shp_test::ScratchDir("layer_uids");
  const std::vector<Record> records = {
      {1, pointContent(10, 1)}, {0, {}}, {1, pointContent(30, 3)}, {1, pointContent(40, 4)}};
  for (const bool withIndex : {true, false}) {
    SCOPED_TRACE(withIndex ? "with index" : "without index");
    const fs::path path = writeShapefile(dir, withIndex ? "indexed" : "plain", 1, records, withIndex);
    auto layer = openLayer(path);
    const auto seen = walk(*layer);
    ASSERT_EQ(seen.size(), 4u);
    for (std::size_t i = 0; i < seen.size(); ++i) {
      const int uid = static_cast<int>(i) + 1;
      EXPECT_EQ(seen[i].uid, uid);
      EXPECT_EQ(seen[i].x, uid == 2 ? -1 : 10.0 * uid);  // the null shape has no geometry
      EXPECT_EQ(seen[i].id, uid);  // the table's row of the same number
    }
    ASSERT_NE(layer->GetShape(2, 0), nullptr);
    EXPECT_EQ(layer->GetShape(2, 0)->GetNumParts(), 0);
    EXPECT_EQ(layer->UnreadableRecords(), 0);
    EXPECT_EQ(layer->GetShape(5, 0), nullptr);
    EXPECT_EQ(layer->GetShape(0, 0), nullptr);
    TGIS_Shape* fourth = layer->GetShape(4, 0);
    ASSERT_NE(fourth, nullptr);
    EXPECT_EQ(fourth->GetPoint(0, 0).Y, 4);
    EXPECT_EQ(layer->GetLastUid(), 4);
    if (!withIndex) {
      // Counted once, then each new uid goes on from the last.
      EXPECT_EQ(layer->GetNewUid(), 5);
      EXPECT_EQ(layer->GetNewUid(), 6);
    }
  }
}

// A line record's content (after the type code): one part of `_count` points from (x, y) on.
std::vector<std::uint8_t> lineContent(double _x, double _y, int _count) {
  ByteWriter w;
  w.Double(_x).Double(_y).Double(_x + _count - 1).Double(_y);
  w.IntLE(1).IntLE(_count).IntLE(0);
  for (int i = 0; i < _count; ++i) w.Double(_x + i).Double(_y);
  return w.bytes;
}

// A pass reads a long file in large blocks: records on either side of a block's end, and
// records fetched by uid between passes or while a second cursor walks, come as written.
TEST(ShapefileLayer, LongPassesAndJumpsReadTheSameRecords) {
  const fs::path dir = shp_test::ScratchDir("layer_long");
  constexpr int kRecords = 900;  // about 1 MB of records: several blocks
  std::vector<Record> records;
  for (int i = 1; i <= kRecords; ++i) records.push_back({3, lineContent(i, -i, 20 + i % 97)});
  const fs::path path = writeShapefile(dir, "long", 3, records);
  auto layer = openLayer(path);
  const auto expectLine = [](TGIS_Shape* _shape, int _uid) {
    ASSERT_NE(_shape, nullptr);
    EXPECT_EQ(_shape->Uid(), _uid);
    ASSERT_EQ(_shape->GetPartSize(0), 20 + _uid % 97);
    EXPECT_EQ(_shape->GetPoint(0, 0).X, _uid);
    EXPECT_EQ(_shape->GetLastPoint().X, _uid + 19 + _uid % 97);
    EXPECT_EQ(_shape->GetLastPoint().Y, -_uid);
  };
  const std::int32_t second = layer->CursorOpen();
  for (int pass = 0; pass < 2; ++pass) {
    int uid = 0;
    for (layer->CursorFirst(0, false, GisMakeMaxExtent(), "", nullptr, "", true);
         !layer->CursorEof(0); layer->CursorNext(0)) {
      expectLine(layer->CursorShape(0), ++uid);
      // A jump on another cursor between two records of the pass.
      if (uid % 150 == 0) {
        const int far = kRecords + 1 - uid;
        expectLine(layer->GetShape(far, second), far);
      }
    }
    EXPECT_EQ(uid, kRecords);
  }
  layer->CursorClose(second);
  std::mt19937 random(SweepSeed());
  for (int i = 0; i < 100; ++i) {
    const int uid = 1 + static_cast<int>(random() % kRecords);
    expectLine(layer->GetShape(uid, 0), uid);
  }
}

// Records the layer cannot read (a type code the format does not define, a negative length)
// are counted, never dropped unsaid; points far out or at NaN still come over the whole layer.
TEST(ShapefileLayer, UnreadableRecordsAreCountedAndOddPointsKept) {
  const fs::path dir = shp_test::ScratchDir("layer_unreadable");
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const fs::path path = writeShapefile(dir, "odd", 1,
                                       {{1, pointContent(10, 1)},
                                        {99, pointContent(20, 2)},
                                        {1, pointContent(nan, 3)},
                                        {1, pointContent(8.5e307, 4)},
                                        {1, pointContent(-8.5e307, 5)}});
  auto layer = openLayer(path);
  const auto seen = walk(*layer);
  std::vector<int> uids;
  for (const Seen& s : seen) uids.push_back(s.uid);
  EXPECT_EQ(uids, (std::vector<int>{1, 3, 4, 5}));
  EXPECT_GT(layer->UnreadableRecords(), 0);
}

// A table whose row count is not the index's record count is said: the shapes past its rows
// would show no attributes, its rows past the shapes not at all. Equal counts say nothing.
TEST(ShapefileLayer, TableRowsOtherThanShapesAreSaid) {
  const fs::path dir = shp_test::ScratchDir("layer_table_rows");
  const struct {
    const char* name;
    int rows;
    const char* warning;
  } cases[] = {
      {"fewer", 2, "its table holds 2 rows for 3 shapes"},
      {"more", 5, "its table holds 5 rows for 3 shapes"},
      {"equal", 3, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path path = writeShapefile(
        dir, c.name, 1, {{1, pointContent(1, 1)}, {1, pointContent(2, 2)}, {1, pointContent(3, 3)}});
    std::vector<std::string> rows;
    for (int i = 1; i <= c.rows; ++i) rows.push_back("  " + std::to_string(i));
    shp_test::WriteBytes(dir / (std::string(c.name) + ".dbf"),
                         shp_test::MakeTable({{"ID", 'N', 3, 0}}, rows));
    auto layer = openLayer(path);
    EXPECT_EQ(walk(*layer).size(), 3u);
    if (c.warning)
      EXPECT_EQ(layer->ReadWarnings(), std::vector<std::string>{c.warning});
    else
      EXPECT_TRUE(layer->ReadWarnings().empty());
  }
}

// A PolygonZ of one triangle: box, counts, part start, points, then `zm` of its Z and M doubles
// (range and values: 5 for a whole Z block, 10 for both blocks).
std::vector<std::uint8_t> triangleZContent(int zm) {
  ByteWriter w;
  w.Double(0).Double(0).Double(1).Double(1).IntLE(1).IntLE(3).IntLE(0);
  w.Double(0).Double(0).Double(1).Double(1).Double(0).Double(0);
  for (int i = 0; i < zm; ++i) w.Double(7);
  return w.bytes;
}

// A record whose content ends inside its Z or M block, or a Z record without its Z block, is
// damage: it is read without the block, and said once; a record that leaves its M block out (M
// is optional) is not. Past ten records the rest are said in one sentence.
TEST(ShapefileLayer, RecordsCutShortInsideTheirZOrMValuesAreSaid) {
  const fs::path dir = shp_test::ScratchDir("layer_cut_z");
  const fs::path path = writeShapefile(dir, "cut", 15,
                                       {{15, triangleZContent(10)},
                                        {15, triangleZContent(3)},
                                        {15, triangleZContent(7)},
                                        {15, triangleZContent(0)},
                                        {15, triangleZContent(5)},
                                        {15, triangleZContent(1)}});
  auto layer = openLayer(path);
  std::vector<TGIS_DimensionType> dimensions;
  for (int pass = 0; pass < 2; ++pass) {
    dimensions.clear();
    for (layer->CursorFirst(0, false, GisMakeMaxExtent(), "", nullptr, "", true);
         !layer->CursorEof(0); layer->CursorNext(0))
      dimensions.push_back(layer->CursorShape(0)->Dimension());
  }
  EXPECT_EQ(dimensions, (std::vector<TGIS_DimensionType>{gisDimensionXYZM, gisDimensionXY,
                                                         gisDimensionXYZ, gisDimensionXY,
                                                         gisDimensionXYZ, gisDimensionXY}));
  const std::string cut = ": its Z or M values are cut short; read without them";
  EXPECT_EQ(layer->ReadWarnings(), (std::vector<std::string>{"record 2" + cut, "record 3" + cut,
                                                             "record 4" + cut, "record 6" + cut}));

  std::vector<Record> many(12, {15, triangleZContent(2)});
  auto manyCut = openLayer(writeShapefile(dir, "many", 15, many));
  EXPECT_EQ(count(*manyCut), 12u);
  ASSERT_EQ(manyCut->ReadWarnings().size(), 11u);
  EXPECT_EQ(manyCut->ReadWarnings()[9], "record 10" + cut);
  EXPECT_EQ(manyCut->ReadWarnings()[10],
            "more records with Z or M values cut short; read without them");
}

// The content of a line, polygon or multipatch record: its parts' starts, its points (with Z
// values when `_z`), and for a multipatch each part's stored code.
std::vector<std::uint8_t> partedContent(const std::vector<std::int32_t>& _starts,
                                        const std::vector<TGIS_Point3D>& _points, bool _z,
                                        const std::vector<std::int32_t>& _codes = {}) {
  ByteWriter w;
  w.Double(0).Double(0).Double(10).Double(10);
  w.IntLE(static_cast<std::int32_t>(_starts.size())).IntLE(static_cast<std::int32_t>(_points.size()));
  for (std::int32_t start : _starts) w.IntLE(start);
  for (std::int32_t code : _codes) w.IntLE(code);
  for (const TGIS_Point3D& p : _points) w.Double(p.X).Double(p.Y);
  if (_z) {
    w.Double(0).Double(10);
    for (const TGIS_Point3D& p : _points) w.Double(p.Z);
  }
  return w.bytes;
}

// Damage that leaves a record readable as OGR reads it is said once per record: a line or ring
// of a single point, a polygon ring that does not end where it starts (Z included, a last point
// that is no number too: OGR warns "Non closed ring detected" for each), multipatch parts whose
// code names no kind of part (OGR reads the code's low four bits and leaves the parts of codes
// 7 to 15 out of its faces). The faces expected are those of OGR's reading of the same records.
TEST(ShapefileLayer, DamageThatStillReadsIsSaidAndPartsOfNoKindAreNoFaces) {
  const fs::path dir = shp_test::ScratchDir("layer_read_damage");
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const std::vector<TGIS_Point3D> square = {{0, 0, 0, 0}, {0, 1, 0, 0}, {1, 1, 0, 0}, {1, 0, 0, 0},
                                            {0, 0, 0, 0}};
  const auto squareEndingAt = [&](TGIS_Point3D _last) {
    std::vector<TGIS_Point3D> ring = square;
    ring.back() = _last;
    return ring;
  };
  const std::vector<TGIS_Point3D> triangleThenRing = {{0, 0, 0, 0}, {1, 0, 0, 0}, {0, 1, 0, 0},
                                                      {5, 5, 1, 0}, {6, 5, 1, 0}, {5, 6, 1, 0}};
  std::vector<TGIS_Point3D> threeRings;
  for (double dx : {0.0, 10.0, 20.0})
    for (const TGIS_Point3D& p : square) threeRings.push_back({p.X + dx, p.Y, 1, 0});
  const std::string noKind = "record 1: multipatch parts of no known part type are left out";
  const std::string single = "record 1: lines or rings of a single point";
  const std::string open = "record 1: rings that do not end where they start (non closed rings)";
  struct Faces {
    std::vector<int> Surfaces;
    std::vector<std::vector<int>> Polygons;
  };
  const struct {
    const char* Name;
    std::int32_t Code;
    std::vector<std::uint8_t> Content;
    std::vector<std::string> Warnings;
    std::optional<Faces> Expected;  // multipatches only
  } cases[] = {
      {"closed ring", 5, partedContent({0}, square, false), {}, {}},
      {"line of one point", 3, partedContent({0}, {{1, 2, 0, 0}}, false), {single}, {}},
      {"polygon with a ring of one point", 5,
       partedContent({0, 5}, {square[0], square[1], square[2], square[3], square[4], {5, 5, 0, 0}},
                     false),
       {single}, {}},
      {"ring ending off its start", 5, partedContent({0}, squareEndingAt({0, 2.00000001, 0, 0}), false),
       {open}, {}},
      {"ring ending at NaN", 5, partedContent({0}, squareEndingAt({nan, nan, 0, 0}), false), {open},
       {}},
      {"ring open in Z", 15, partedContent({0}, squareEndingAt({0, 0, 4, 0}), true), {open}, {}},
      {"multipatch code -1 after a strip", 31, partedContent({0, 3}, triangleThenRing, true, {0, -1}),
       {noKind}, Faces{{0}, {}}},
      {"multipatch code 7 after a strip", 31, partedContent({0, 3}, triangleThenRing, true, {0, 7}),
       {noKind}, Faces{{0}, {}}},
      {"multipatch code 99, an inner ring by its low bits", 31,
       partedContent({0, 3}, triangleThenRing, true, {0, 99}), {}, Faces{{0}, {{1}}}},
      {"multipatch code -2^31, a strip by its low bits", 31,
       partedContent({0, 3}, triangleThenRing, true, {0, std::numeric_limits<std::int32_t>::min()}),
       {}, Faces{{0, 1}, {}}},
      {"multipatch ring, code -1, inner ring", 31,
       partedContent({0, 5, 10}, threeRings, true, {2, -1, 3}), {noKind}, Faces{{}, {{0, 2}}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    auto layer = openLayer(writeShapefile(dir, "damage", c.Code, {{c.Code, c.Content}}));
    TGIS_Shape* shape = layer->GetShape(1, 0);
    ASSERT_NE(shape, nullptr);
    if (c.Expected) {
      const shapes::MultiPatchFaces faces = shapes::ReadMultiPatchFaces(*shape);
      std::vector<int> surfaces;
      for (const auto& surface : faces.surfaces) surfaces.push_back(surface.part);
      EXPECT_EQ(surfaces, c.Expected->Surfaces);
      EXPECT_EQ(faces.polygons, c.Expected->Polygons);
    }
    EXPECT_EQ(layer->ReadWarnings(), c.Warnings);
  }
}

// A number field's value too large for a double reads as Null and is said once per field; text
// that is no number still reads as 0 and one too small for a double as 0, unsaid.
TEST(ShapefileLayer, NumbersTooLargeForADoubleAreSaid) {
  const fs::path dir = shp_test::ScratchDir("layer_number_range");
  std::vector<Record> records(5, {1, pointContent(1, 1)});
  const fs::path path = writeShapefile(dir, "range", 1, records);
  shp_test::WriteBytes(dir / "range.dbf",
                       shp_test::MakeTable({{"V", 'N', 12, 3}, {"W", 'N', 12, 3}},
                                           {"       1.500       1e400",
                                            "       1e400      -1e400",
                                            "         abc      1e-400",
                                            "     -1,5e+9  1e99999999",
                                            "         2.5         3.5"}));
  auto layer = openLayer(path);
  std::vector<std::optional<double>> values;
  for (layer->CursorFirst(0, false, GisMakeMaxExtent(), "", nullptr, "", true);
       !layer->CursorEof(0); layer->CursorNext(0))
    for (const char* field : {"V", "W"}) {
      const TGIS_Variant v = layer->CursorShape(0)->GetFieldEx(field);
      values.push_back(v.IsNull() ? std::nullopt
                                  : std::optional<double>(GisVarToDoubleOrZero(v)));
    }
  const std::optional<double> null;
  EXPECT_EQ(values, (std::vector<std::optional<double>>{1.5, null, null, null, 0.0, 0.0,
                                                        -1.5e9, null, 2.5, 3.5}));
  EXPECT_EQ(layer->ReadWarnings(),
            (std::vector<std::string>{
                "field \"W\" holds numbers too large to read, first in row 1; they read as empty",
                "field \"V\" holds numbers too large to read, first in row 2; they read as empty"}));
}

// Null shapes first: records without content are read before any record has given the read
// buffer a size.
TEST(ShapefileLayer, NullShapesBeforeAnyGeometry) {
  const fs::path dir = shp_test::ScratchDir("layer_null_first");
  const fs::path path = writeShapefile(dir, "nulls", 1,
                                       {{0, {}}, {0, {}}, {1, pointContent(5, 6)}, {0, {}}});
  auto layer = openLayer(path);
  const auto seen = walk(*layer);
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[2].uid, 3);
  EXPECT_EQ(seen[2].x, 5);
}

TEST(ShapefileLayer, EditsReplaceRecordsAndNewShapesFollowThem) {
  const fs::path dir = shp_test::ScratchDir("layer_edits");
  for (const bool withIndex : {true, false}) {
    SCOPED_TRACE(withIndex ? "with index" : "without index");
    const fs::path path = writeShapefile(
        dir, withIndex ? "indexed" : "plain", 1,
        {{1, pointContent(10, 1)}, {0, {}}, {1, pointContent(30, 3)}, {1, pointContent(40, 4)}},
        withIndex);
    auto layer = openLayer(path);
    TGIS_Shape* edited = layer->MakeEditable(layer->GetShape(3, 0));
    ASSERT_NE(edited, nullptr);
    edited->Reset();
    edited->Lock(gisLockProjection);
    edited->AddPart();
    edited->AddPoint({33, 3});
    edited->Unlock();
    TGIS_Shape* added = layer->CreateShape(gisShapeTypePoint);
    ASSERT_NE(added, nullptr);
    added->Lock(gisLockProjection);
    added->AddPart();
    added->AddPoint({50, 5});
    added->Unlock();
    EXPECT_EQ(added->Uid(), 5);
    layer->Delete(4);

    std::vector<int> uids;
    std::vector<double> xs;
    for (layer->CursorFirst(0, false, GisMakeMaxExtent(), "", nullptr, "", true); !layer->CursorEof(0);
         layer->CursorNext(0)) {
      TGIS_Shape* shape = layer->CursorShape(0);
      uids.push_back(shape->Uid());
      xs.push_back(shape->GetNumParts() > 0 ? shape->GetPoint(0, 0).X : -1);  // -1: null shape
    }
    EXPECT_EQ(uids, (std::vector<int>{1, 2, 3, 5}));
    EXPECT_EQ(xs, (std::vector<double>{10, -1, 33, 50}));
    EXPECT_EQ(layer->GetShape(3, 0), edited);
  }
}

TEST(ShapefileLayer, SetUpFromTheHeader) {
  const fs::path dir = shp_test::ScratchDir("layer_header");
  struct Case {
    std::int32_t code;
    std::vector<std::uint8_t> content;
    TGIS_DimensionType dimension;  // after record 1 is read
    const char* info;
  };
  const Case cases[] = {
      {1, pointContent(1, 2), gisDimensionXY, "ArcView Shape Files (SHP)"},
      // A PointZ file's records tell what they carry: Z and M, Z alone, or neither.
      {11, pointContent(1, 2, {3, 4}), gisDimensionXYZM, "ArcView Shape Files (SHP) 3D"},
      {11, pointContent(1, 2, {3}), gisDimensionXYZ, "ArcView Shape Files (SHP) 3D"},
      {11, pointContent(1, 2), gisDimensionXY, "ArcView Shape Files (SHP) 3D"},
      {21, pointContent(1, 2, {4}), gisDimensionXYM, "ArcView Shape Files (SHP) 3D"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    auto layer = openLayer(writeShapefile(dir, "h" + std::to_string(n++), c.code, {{c.code, c.content}}));
    EXPECT_EQ(layer->FileInfo(), c.info);
    EXPECT_TRUE(layer->SupportedShapes().Contains(gisShapeTypePoint));
    const auto seen = walk(*layer);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(layer->GetShape(1, 0)->Dimension(), c.dimension);
    EXPECT_EQ(layer->SupportedDimensions(), TGIS_DimensionSet{c.dimension});
  }
  // A file of null shapes: no shapes are supported, and its null record still keeps its row.
  auto unknown = openLayer(writeShapefile(dir, "zero", 0, {{0, {}}}));
  EXPECT_TRUE(unknown->SupportedShapes().IsEmpty());
  EXPECT_EQ(count(*unknown), 1u);
}

// The names of the format's table, and those other writers spell with a prefix (OGR's ENCODING=
// writes "CP1251", "ISO-8859-5"); a name of no known code page, and a code page that cannot be
// decoded, are said rather than read as mojibake or nothing.
TEST(ShapefileLayer, CodePageFromTableAndCpgFile) {
  const fs::path dir = shp_test::ScratchDir("layer_cpg");
  struct Case {
    std::uint8_t driver;
    const char* cpg;  // null: no file
    int codePage;
    const char* warning;  // null: none
  };
  const Case cases[] = {
      {0x57, nullptr, 1252, nullptr},
      {0x57, "utf-8\r\n", 65001, nullptr},
      {0x57, "no such page", 1252,
       "its code page file names \"no such page\", no code page known here: its texts are read "
       "in code page 1252"},
      {0x26, " 1251 ", 1251, nullptr},
      {0x00, "88592", 28592, nullptr},
      {0x57, "CP1251", 1251, nullptr},
      {0x00, "cp437", 437, nullptr},
      {0x00, "WINDOWS-1250", 1250, nullptr},
      {0x00, "ISO-8859-5", 28595, nullptr},
      {0x00, "ISO-8859-1", 28591, nullptr},
      {0x00, "ASMO-708", 708, nullptr},
      {0x00, "720", 720, nullptr},
      {0x00, "ALARABI", 709,
       "its texts are in code page 709, which cannot be decoded: characters beyond ASCII read as "
       "U+FFFD"},
  };
  int n = 0;
  for (const Case& c : cases) {
    const std::string name = "c" + std::to_string(n++);
    const fs::path path = writeShapefile(dir, name, 1, {{1, pointContent(1, 2)}}, true, c.driver);
    if (c.cpg) shp_test::WriteBytes(dir / (name + ".cpg"), {c.cpg, c.cpg + std::string(c.cpg).size()});
    const auto layer = openLayer(path);
    EXPECT_EQ(layer->CodePage(), c.codePage) << n;
    EXPECT_EQ(layer->ReadWarnings(),
              c.warning ? std::vector<std::string>{c.warning} : std::vector<std::string>{})
        << n;
    EXPECT_EQ(GisVarToInt64OrZero(layer->GetShape(1, 0)->GetField("ID")), 1) << n;
  }
}

// Named pipes in place of the side files count as absent: opening never waits for a writer.
TEST(ShapefileLayer, PipesAsSideFilesCountAsAbsent) {
  const fs::path dir = shp_test::ScratchDir("layer_pipes");
  const fs::path path = writeShapefile(dir, "piped", 1, {{1, pointContent(1, 2)}});
  for (const char* extension : {".cpg", ".prj"})
    ASSERT_EQ(::mkfifo((dir / (std::string("piped") + extension)).c_str(), 0644), 0);
  auto layer = openLayer(path);
  EXPECT_EQ(layer->CodePage(), 1252);
  EXPECT_TRUE(!layer->CS() || layer->CS()->EPSG() == 0);
  EXPECT_EQ(count(*layer), 1u);
}

TEST(ShapefileLayer, RegisteredForShpFiles) {
  formats::RegisterVectorLayers();
  formats::RegisterVectorLayers();
  int found = 0;
  for (const TGIS_RegistredLayer& e : TGIS_RegistredLayers::Entries()) {
    if (e.DriverName != "ZQ-SHP") continue;
    ++found;
    EXPECT_EQ(e.DriverInfo, "ArcView Shape Files");
    EXPECT_EQ(e.Extensions, ".shp");
    EXPECT_EQ(e.Operations, 278);
    EXPECT_EQ(e.Priority, 1);
    EXPECT_TRUE(e.Common);
  }
  EXPECT_EQ(found, 1);
  // Offered for opening vector files and for saving.
  for (const bool save : {false, true}) {
    const std::string files = GisSupportedFiles({gisFileTypeVector}, save);
    EXPECT_NE((";" + files + ";").find(";*.shp;"), std::string::npos) << files;
  }
  const fs::path path = writeShapefile(shp_test::ScratchDir("layer_registry"), "r", 1, {{1, pointContent(1, 2)}});
  auto layer = GisCreateLayer("r", path.string());
  EXPECT_NE(dynamic_cast<TGIS_LayerSHP*>(layer.get()), nullptr);
}

TEST(ShapefileLayer, MissingTableFailsToOpen) {
  const fs::path dir = shp_test::ScratchDir("layer_missing");
  const fs::path path = writeShapefile(dir, "m", 1, {{1, pointContent(1, 2)}});
  fs::remove(dir / "m.dbf");
  EXPECT_THROW(openLayer(path), EGIS_Exception);
}

// A polyline record of `points` points (point i at (i, 2i)) and the part starts given.
std::vector<std::uint8_t> polylineContent(std::int32_t points, const std::vector<std::int32_t>& starts) {
  ByteWriter w;
  w.Double(0).Double(0).Double(points).Double(2.0 * points);
  w.IntLE(static_cast<std::int32_t>(starts.size())).IntLE(points);
  for (std::int32_t start : starts) w.IntLE(start);
  for (std::int32_t i = 0; i < points; ++i) w.Double(i).Double(2.0 * i);
  return w.bytes;
}

// The parts of a shape as well-known text, the way ogrinfo writes a line.
std::string LineText(const TGIS_Shape& shape) {
  std::string text;
  for (int part = 0; part < shape.GetNumParts(); ++part) {
    text += part ? ",(" : "(";
    for (int pos = 0; pos < shape.GetPartSize(part); ++pos) {
      const TGIS_Point p = shape.GetPoint(part, pos);
      text += (pos ? "," : "") + std::to_string(static_cast<int>(p.X)) + " " +
              std::to_string(static_cast<int>(p.Y));
    }
    text += ")";
  }
  return shape.GetNumParts() > 1 ? "MULTILINESTRING (" + text + ")" : "LINESTRING " + text;
}

std::string OgrinfoOutput(const fs::path& path) {
  std::string out;
  FILE* pipe = ::popen(("ogrinfo -q -al '" + path.string() + "' 2>&1").c_str(), "r");
  if (!pipe) return out;
  char chunk[4096];
  std::size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0) out.append(chunk, n);
  ::pclose(pipe);
  return out;
}

// Part starts are checked once, by the reader, with the rule GDAL's reader applies: each start
// names a point and rises above the one before; the first need not be 0, and the points before
// it belong to no part. The shape then reads exactly the parts the reader accepted.
TEST(ShapefileLayer, PartStartsFollowTheReadersOneRule) {
  const fs::path dir = shp_test::ScratchDir("layer_part_starts");
  struct Case {
    const char* name;
    std::int32_t points;
    std::vector<std::int32_t> starts;
    const char* wkt;  // nullptr: refused
  };
  const Case cases[] = {
      {"from_zero", 4, {0, 2}, "MULTILINESTRING ((0 0,1 2),(2 4,3 6))"},
      {"first_after_zero", 5, {1, 3}, "MULTILINESTRING ((1 2,2 4),(3 6,4 8))"},
      {"single_after_zero", 4, {2}, "LINESTRING (2 4,3 6)"},
      {"empty_part", 5, {0, 2, 2}, nullptr},
      {"empty_last_part", 4, {0, 4}, nullptr},
      {"start_at_the_count", 3, {3}, nullptr},
      {"starts_backwards", 4, {2, 1}, nullptr},
      {"negative_start", 3, {-1}, nullptr},
  };
  const bool ogr = std::system("ogrinfo --version >/dev/null 2>&1") == 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path path = writeShapefile(dir, c.name, 3, {{3, polylineContent(c.points, c.starts)}});
    std::string read;
    try {
      auto layer = openLayer(path);
      TGIS_Shape* shape = layer->GetShape(1, 0);
      ASSERT_NE(shape, nullptr);
      read = LineText(*shape);
    } catch (const EGIS_Exception& e) {
      EXPECT_NE(std::string(e.what()).find("0084"), std::string::npos) << e.what();
    }
    EXPECT_EQ(read, c.wkt ? c.wkt : "");
    if (!ogr) continue;
    // GDAL refuses the same records; it reads a single line from its first point, wherever
    // its one part starts, so only lines of several parts are compared point by point.
    const std::string gdal = OgrinfoOutput(path);
    EXPECT_EQ(gdal.find("Corrupted") != std::string::npos, c.wkt == nullptr) << gdal;
    if (c.wkt && c.starts.size() > 1) {
      EXPECT_NE(gdal.find(c.wkt), std::string::npos) << gdal;
    }
  }
  if (!ogr) std::puts("ogrinfo is not installed: the comparison with GDAL was passed over");
}

TEST(ShapefileLayerSamples, CoordinateSystemsAndCounts) {
  const fs::path folder = shp_test::SampleFolder();
  CORVAXA_NEED_SAMPLES(folder, "shared/testdata/gis/shp");
  struct Case {
    const char* name;
    int epsg;
    std::size_t features;
    TGIS_DimensionType dimension;
  };
  const Case cases[] = {{"nc", 4267, 100, gisDimensionXY},        {"lux", 4326, 12, gisDimensionXY},
                        {"NY8_utm18", 32618, 281, gisDimensionXY}, {"columbus", 0, 49, gisDimensionXY},
                        {"storms_xyz", 0, 71, gisDimensionXYZ},    {"storms_xyzm", 0, 71, gisDimensionXYM}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto layer = openLayer(folder / (std::string(c.name) + ".shp"));
    ASSERT_NE(layer->CS(), nullptr);
    EXPECT_EQ(layer->CS()->EPSG(), c.epsg);
    EXPECT_EQ(count(*layer), c.features);
    EXPECT_EQ(layer->SupportedDimensions(), TGIS_DimensionSet{c.dimension});
  }
}

TEST(ShapefileLayerSamples, DamagedCopiesAreRefusedCleanly) {
  const fs::path folder = shp_test::SampleFolder();
  CORVAXA_NEED_SAMPLES(folder, "shared/testdata/gis/shp");
  const fs::path dir = shp_test::ScratchDir("layer_damaged");
  std::mt19937 random(SweepSeed());
  for (const char* name : {"nc", "storms_xyzm"}) {
    const auto shp = shp_test::ReadBytes(folder / (std::string(name) + ".shp"));
    const auto shx = shp_test::ReadBytes(folder / (std::string(name) + ".shx"));
    fs::copy_file(folder / (std::string(name) + ".dbf"), dir / "d.dbf", fs::copy_options::overwrite_existing);
    for (int round = 0; round < 16; ++round) {
      auto s = shp, x = shx;
      if (round % 2 == 0) {
        s.resize(100 + random() % (s.size() - 100));
      } else {
        // A count or length anywhere in the records or the index, 4-byte aligned.
        auto& target = round % 4 == 1 ? s : x;
        const std::size_t at = 100 + 4 * (random() % ((target.size() - 104) / 4));
        for (std::size_t k = 0; k < 4; ++k) target[at + k] = k == 0 ? 0x7F : 0xFF;
      }
      shp_test::WriteBytes(dir / "d.shp", s);
      shp_test::WriteBytes(dir / "d.shx", x);
      // A cut copy always loses a record the index points at; an overwritten count may still
      // read (as other numbers), but never past the file.
      bool refused = false;
      try {
        auto layer = openLayer(dir / "d.shp");
        count(*layer);
      } catch (const EGIS_Exception&) {
        refused = true;
      }
      if (round % 2 == 0) {
        EXPECT_TRUE(refused) << name << " cut at " << s.size();
      }
    }
  }
}

}  // namespace

// The layer's read event sees the main file's bytes as the shapes are read.
TEST(ShapefileLayerSamples, ReadEventSeesTheMainFile) {
  const fs::path folder = shp_test::SampleFolder();
  CORVAXA_NEED_SAMPLES(folder, "shared/testdata/gis/shp");
  TGIS_LayerSHP layer;
  layer.SetPath((folder / "nc.shp").string());
  std::int64_t bytes = 0;
  layer.OnRead = [&](TGIS_Stream&, std::int64_t, std::uint8_t*, std::int32_t _count) {
    bytes += _count;
  };
  layer.Open();
  std::size_t shapes = 0;
  for (TGIS_Shape* shape = layer.FindFirst(); shape; shape = layer.FindNext()) ++shapes;
  EXPECT_EQ(shapes, 100u);
  EXPECT_GE(bytes, static_cast<std::int64_t>(fs::file_size(folder / "nc.shp")) - 100);
}
