// The shapefile layer: records delivered by their position, records without geometry passed
// over, access by uid with and without the index, the dimension a Z file really has, code pages
// from the table and the ".cpg" file, registration, the public samples' coordinate systems and
// damaged copies.

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "crs/coordinate_system.h"
#include "formats/vector/shp/layer_shp.h"
#include "formats/vector/vector_layers.h"
#include "foundation/exception.h"
#include "foundation/variant_convert.h"
#include "shapes/shape.h"
#include "tests/formats/shp_test_support.h"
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
    seen.push_back({s->Uid(), s->GetPoint(0, 0).X, GisVarToInt64OrZero(s->GetField("ID"))});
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
    ASSERT_EQ(seen.size(), 3u);
    const int uids[] = {1, 3, 4};
    for (std::size_t i = 0; i < seen.size(); ++i) {
      EXPECT_EQ(seen[i].uid, uids[i]);
      EXPECT_EQ(seen[i].x, 10.0 * uids[i]);
      EXPECT_EQ(seen[i].id, uids[i]);  // the table's row of the same number
    }
    EXPECT_EQ(layer->GetShape(2, 0), nullptr);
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
      uids.push_back(layer->CursorShape(0)->Uid());
      xs.push_back(layer->CursorShape(0)->GetPoint(0, 0).X);
    }
    EXPECT_EQ(uids, (std::vector<int>{1, 3, 5}));
    EXPECT_EQ(xs, (std::vector<double>{10, 33, 50}));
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
  // A header code the format does not define: no shapes are supported.
  auto unknown = openLayer(writeShapefile(dir, "zero", 0, {{0, {}}}));
  EXPECT_TRUE(unknown->SupportedShapes().IsEmpty());
  EXPECT_EQ(count(*unknown), 0u);
}

TEST(ShapefileLayer, CodePageFromTableAndCpgFile) {
  const fs::path dir = shp_test::ScratchDir("layer_cpg");
  struct Case {
    std::uint8_t driver;
    const char* cpg;  // null: no file
    int codePage;
  };
  const Case cases[] = {
      {0x57, nullptr, 1252}, {0x57, "utf-8\r\n", 65001}, {0x57, "no such page", 1252},
      {0x26, " 1251 ", 1251}, {0x00, "88592", 28592},
  };
  int n = 0;
  for (const Case& c : cases) {
    const std::string name = "c" + std::to_string(n++);
    const fs::path path = writeShapefile(dir, name, 1, {{1, pointContent(1, 2)}}, true, c.driver);
    if (c.cpg) shp_test::WriteBytes(dir / (name + ".cpg"), {c.cpg, c.cpg + std::string(c.cpg).size()});
    EXPECT_EQ(openLayer(path)->CodePage(), c.codePage) << n;
  }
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

TEST(ShapefileLayerSamples, CoordinateSystemsAndCounts) {
  const fs::path folder = shp_test::SampleFolder();
  if (folder.empty()) GTEST_SKIP() << "the public samples are not beside the checkout";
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
  if (folder.empty()) GTEST_SKIP() << "the public samples are not beside the checkout";
  const fs::path dir = shp_test::ScratchDir("layer_damaged");
  std::mt19937 random(2024);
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
