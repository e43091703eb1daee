// The public sample shapefiles read record by record and attribute by attribute, compared with
// GDAL's reading of the same files; their coordinate systems resolved; damaged copies refused
// cleanly.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "crs/cs_factory.h"
#include "formats/vector/shp/cpg_code_page.h"
#include "formats/vector/shp/dbf_field_table.h"
#include "formats/vector/shp/dbf_file.h"
#include "foundation/exception.h"
#include "foundation/variant_convert.h"
#include "tests/formats/shp_test_support.h"
#include "tests/support/c_numeric_locale.h"
#include "tests/support/command_output.h"
#include "tests/support/shared_testdata.h"
#include "tests/support/sweep_seed.h"

namespace fs = std::filesystem;

namespace {

// Base names without extension; the fixture adds .shp, .shx, .dbf or .cpg. Both parameterised
// suites below run over this list.
const char* const kSamples[] = {"nc", "NY8_utm18", "columbus", "lux", "auckland", "storms_xyz",
                                "storms_xyzm"};

bool haveOgr() { return std::system("ogr2ogr --version >/dev/null 2>&1") == 0; }

// RFC 4180 rows.
std::vector<std::vector<std::string>> parseCsv(const std::string& text) {
  // Starting with one row of one empty cell keeps rows.back().back() valid from the first
  // character on.
  std::vector<std::vector<std::string>> rows(1, std::vector<std::string>(1));
  bool quoted = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    std::string& cell = rows.back().back();
    if (quoted) {
      // A doubled quote inside a quoted cell stands for one quote, and the second is skipped:
      // "a""b" reads as a"b.
      if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
        cell += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        cell += c;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      rows.back().emplace_back();
    } else if (c == '\n') {
      rows.emplace_back(1);
    } else if (c != '\r') {
      // A carriage return outside quotes is dropped, so CRLF and LF end a row alike; inside quotes
      // it is kept as data.
      cell += c;
    }
  }
  // The newline that ends the text has opened one more row, which is removed here. Empty text
  // therefore gives no rows at all.
  if (rows.back().size() == 1 && rows.back()[0].empty()) rows.pop_back();
  return rows;
}

using Group = std::vector<double>;

// The innermost parenthesised coordinate lists of a WKT text, each flattened.
std::vector<Group> wktGroups(const std::string& wkt) {
  std::vector<Group> groups;
  std::size_t start = std::string::npos;
  for (std::size_t i = 0; i < wkt.size(); ++i) {
    if (wkt[i] == '(') {
      // Each opening parenthesis overwrites the start, so only the innermost one counts: ((0 0,1
      // 1),(2 2,3 3)) gives {0,0,1,1} and {2,2,3,3}.
      start = i + 1;
    } else if (wkt[i] == ')' && start != std::string::npos) {
      Group g;
      std::string numbers = wkt.substr(start, i - start);
      // With commas turned into spaces, strtod can walk the whole list, as it skips leading white
      // space.
      std::replace(numbers.begin(), numbers.end(), ',', ' ');
      const test_support::CNumericLocale cNumbers;
      const char* p = numbers.c_str();
      char* end = nullptr;
      // strtod leaves end at p when it finds no further number, which ends the loop.
      for (double v = std::strtod(p, &end); end != p; v = std::strtod(p, &end)) {
        g.push_back(v);
        p = end;
      }
      groups.push_back(std::move(g));
      // Clearing the start makes the outer closing parentheses add no groups of their own.
      start = std::string::npos;
    }
  }
  return groups;
}

std::string dimensionTag(TGIS_DimensionType d) {
  switch (d) {
    case gisDimensionXYZ: return " Z ";
    case gisDimensionXYM: return " M ";
    case gisDimensionXYZM: return " ZM ";
    default: return " ";
  }
}

// One flat group per part, with Z before M as in WKT, so that it can be compared directly with
// what wktGroups returns.
std::vector<Group> recordGroups(const shp_test::ReadRecord& r) {
  std::vector<Group> groups;
  for (const auto& part : r.Parts) {
    Group g;
    for (const TGIS_Point3D& p : part) {
      g.push_back(p.X);
      g.push_back(p.Y);
      if (r.Dimension == gisDimensionXYZ || r.Dimension == gisDimensionXYZM) g.push_back(p.Z);
      if (r.Dimension == gisDimensionXYM || r.Dimension == gisDimensionXYZM) g.push_back(p.M);
    }
    groups.push_back(std::move(g));
  }
  return groups;
}

// The tolerance is relative to the expected value b but never below 1e-9: for b = 500000 it is
// 0.0005, for b = 0.1 it stays 1e-9.
bool near(double a, double b) { return std::fabs(a - b) <= 1e-9 * std::max(1.0, std::fabs(b)); }

// The value as GDAL's CSV writes it, or a number to compare numerically.
void expectSameValue(const TGIS_Variant& value, const std::string& expected, const std::string& where) {
  // A missing value must match an empty CSV cell; strtod below would find no number in one.
  if (value.IsMissing()) {
    EXPECT_EQ(expected, "") << where;
    return;
  }
  if (value.Type() == TGIS_VarType::UnicodeString) {
    EXPECT_EQ(GisVarToStrOrEmpty(value), expected) << where;
    return;
  }
  // strtod follows the process locale, and GDAL writes a decimal point.
  const test_support::CNumericLocale cNumbers;
  char* end = nullptr;
  const double want = std::strtod(expected.c_str(), &end);
  // The whole cell must be a number: 12abc stops strtod early and fails. The ASSERT leaves only
  // this helper, so the caller goes on to the next field.
  ASSERT_TRUE(end != expected.c_str() && *end == '\0') << where << ": " << expected;
  EXPECT_TRUE(near(GisVarToDoubleOrZero(value), want)) << where << ": " << GisVarToDoubleOrZero(value)
                                                      << " vs " << expected;
}

class PublicSample : public testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    folder = shp_test::SampleFolder();
    CORVAXA_NEED_SAMPLES(folder, "shared/testdata/gis/shp");
  }
  fs::path path(const char* ext) const { return folder / (std::string(GetParam()) + ext); }
  fs::path folder;
};

TEST_P(PublicSample, ReadsAsGdalDoes) {
  if (!haveOgr()) GTEST_SKIP() << "ogr2ogr is not installed";
  const auto records = shp_test::ReadShapefile(path(".shp"));
  shp::FieldTable fields;
  // Opening the table fills the field list, so its code page can be read only after this line.
  TGIS_FileDBF table(path(".dbf").string(), fields);
  fields.SetCodePage(shp::ReadCpgCodePage(path(".cpg").string(), fields.CodePage()));

  // With AS_WKT the geometry is the first column, so the attributes start at column 1.
  const auto rows = parseCsv(test_support::CommandOutput("ogr2ogr -f CSV /vsistdout/ '" + path(".shp").string() +
                                       "' -lco GEOMETRY=AS_WKT 2>/dev/null"));
  ASSERT_FALSE(rows.empty());
  // The first row holds the column names, hence one row more than there are records.
  ASSERT_EQ(rows.size() - 1, records.size());
  ASSERT_EQ(table.RecordsCount(), static_cast<std::int32_t>(records.size()));

  // Deleted fields keep their place in the table's numbering but have no CSV column; this list
  // maps the k-th attribute column to its field index.
  std::vector<int> visible;
  for (int i = 0; i < fields.FieldCount(); ++i)
    if (!fields.Field(i).Deleted()) visible.push_back(i);
  std::vector<std::string> gdalNames;
  for (std::size_t c = 1; c < rows[0].size(); ++c)
    if (!rows[0][c].empty()) gdalNames.push_back(rows[0][c]);
  ASSERT_EQ(gdalNames.size(), visible.size());
  for (std::size_t k = 0; k < visible.size(); ++k)
    EXPECT_EQ(fields.Field(visible[k]).Name(), gdalNames[k]);

  for (std::size_t i = 0; i < records.size(); ++i) {
    const auto& row = rows[i + 1];
    const auto& record = records[i];
    const std::string where = std::string(GetParam()) + " record " + std::to_string(i + 1);
    const std::string& wkt = row[0];
    // GDAL leaves the cell empty for a null geometry. The record must then have no shape type, and
    // its attributes are not compared.
    if (wkt.empty()) {
      EXPECT_EQ(record.ShapeType, gisShapeTypeUnknown) << where;
      continue;
    }
    // The plain tag also occurs within " Z (", so for XY records it is the group sizes below that
    // rule out extra ordinates.
    EXPECT_NE(wkt.find(dimensionTag(record.Dimension) + "("), std::string::npos) << where;
    auto want = wktGroups(wkt);
    auto got = recordGroups(record);
    // GDAL may order a polygon's rings differently from the file. Sorting both sides compares the
    // parts as a set, while the points within a part must still agree in order.
    std::sort(want.begin(), want.end());
    std::sort(got.begin(), got.end());
    ASSERT_EQ(got.size(), want.size()) << where;
    for (std::size_t g = 0; g < got.size(); ++g) {
      ASSERT_EQ(got[g].size(), want[g].size()) << where;
      for (std::size_t k = 0; k < got[g].size(); ++k)
        ASSERT_TRUE(near(got[g][k], want[g][k])) << where << ": " << got[g][k] << " vs " << want[g][k];
    }
    for (std::size_t k = 0; k < visible.size(); ++k)
      expectSameValue(table.GetField(record.Uid, "", visible[k]), row[k + 1],
                      where + " field " + gdalNames[k]);
  }
}

INSTANTIATE_TEST_SUITE_P(Shapefiles, PublicSample, testing::ValuesIn(kSamples));

TEST(PublicSampleSystems, PrjFilesResolveThroughTheFactory) {
  const fs::path folder = shp_test::SampleFolder();
  CORVAXA_NEED_SAMPLES(folder, "shared/testdata/gis/shp");
  struct Case {
    const char* file;
    int epsg;
  };
  // The EPSG numbers stand for NAD27, WGS 84 and WGS 84 / UTM zone 18N.
  const Case cases[] = {{"nc.prj", 4267}, {"lux.prj", 4326}, {"NY8_utm18.prj", 32618}};
  for (const Case& c : cases) {
    const TGIS_CSCoordinateSystem* cs = TGIS_CSFactory::ByWKTFile((folder / c.file).string());
    ASSERT_NE(cs, nullptr) << c.file;
    EXPECT_EQ(cs->EPSG(), c.epsg) << c.file;
  }
}

// Reads every record and every attribute; the reader may refuse the files, but only with its
// own error.
void readEverything(const fs::path& shp, const fs::path& dbf) {
  for (const auto& r : shp_test::ReadShapefile(shp)) (void)r;
  shp::FieldTable fields;
  TGIS_FileDBF table(dbf.string(), fields);
  // Record numbers start at 1 and field indexes at 0; deleted fields are read as well.
  for (std::int32_t uid = 1; uid <= table.RecordsCount(); ++uid)
    for (int i = 0; i < fields.FieldCount(); ++i) (void)table.GetField(uid, "", i);
}

// A fixture type of its own lets the damage tests be instantiated as a separate suite with the
// same sample paths.
class DamagedSample : public PublicSample {};

TEST_P(DamagedSample, CutCopiesAreRefused) {
  const fs::path dir = shp_test::ScratchDir(std::string("cut_") + GetParam());
  const auto shp = shp_test::ReadBytes(path(".shp"));
  const auto dbf = shp_test::ReadBytes(path(".dbf"));
  // The index stays whole, so it goes on describing records that the cut main file no longer has.
  fs::copy_file(path(".shx"), dir / "a.shx");
  std::mt19937 random(SweepSeed());
  for (int round = 0; round < 12; ++round) {
    // Cut inside the records: the index then points past the end of the main file, and the last
    // rows of the table lie past its end.
    const std::size_t shpCut = 100 + random() % (shp.size() - 100);
    // The cut lies between 100 and size - 1: the file header survives and at least one byte is
    // lost.
    shp_test::WriteBytes(dir / "a.shp", {shp.begin(), shp.begin() + static_cast<long>(shpCut)});
    EXPECT_THROW(shp_test::ReadShapefile(dir / "a.shp"), EGIS_Exception) << shpCut;
    if (dbf.size() > 40) {
      // At least two bytes go, because a table may end in a one-byte end-of-file mark whose loss
      // alone would leave all rows intact.
      const std::size_t dbfCut = random() % (dbf.size() - 1);
      shp_test::WriteBytes(dir / "a.dbf", {dbf.begin(), dbf.begin() + static_cast<long>(dbfCut)});
      shp::FieldTable fields;
      EXPECT_THROW(TGIS_FileDBF(dir / "a.dbf", fields), EGIS_Exception) << dbfCut;
    }
  }
}

TEST_P(DamagedSample, OverwrittenCountsGiveNoFaults) {
  const fs::path dir = shp_test::ScratchDir(std::string("counts_") + GetParam());
  const auto shp = shp_test::ReadBytes(path(".shp"));
  const auto shx = shp_test::ReadBytes(path(".shx"));
  const auto dbf = shp_test::ReadBytes(path(".dbf"));
  // The fields come in both byte orders, so each pattern has two readings: 0 0 0 1 is 1 big-endian
  // and 16777216 little-endian, and 7F FF FF FF is the largest positive value or -129.
  const std::uint8_t hostile[][4] = {{0x7F, 0xFF, 0xFF, 0xFF}, {0xFF, 0xFF, 0xFF, 0xFF},
                                     {0x80, 0, 0, 0},          {0, 0, 0, 0},
                                     {0, 0, 0, 1},             {1, 0, 0, 0}};
  std::mt19937 random(SweepSeed());
  int refused = 0;
  for (int round = 0; round < 40; ++round) {
    // Fresh copies each round keep the damage to a single overwritten value.
    auto s = shp, x = shx, d = dbf;
    const std::uint8_t* value = hostile[random() % std::size(hostile)];
    // Record length or shape counts in the main file, an index entry, or the table's counts
    // and sizes, 4-byte aligned as the fields are.
    switch (round % 3) {
      // The division keeps the write inside the file: with 1000 bytes there are 224 slots, the
      // last at byte 992.
      case 0: std::copy(value, value + 4, s.begin() + 100 + 4 * (random() % ((s.size() - 104) / 4))); break;
      case 1: std::copy(value, value + 4, x.begin() + 100 + 4 * (random() % ((x.size() - 104) / 4))); break;
      // Only two bytes are written, starting at 4 to 11, where the row count, header size and row
      // size of a DBF header lie.
      default: std::copy(value, value + 2, d.begin() + 4 + random() % 8); break;
    }
    shp_test::WriteBytes(dir / "a.shp", s);
    shp_test::WriteBytes(dir / "a.shx", x);
    shp_test::WriteBytes(dir / "a.dbf", d);
    // A round may read to the end or be refused; any other exception escapes and fails the test.
    try {
      readEverything(dir / "a.shp", dir / "a.dbf");
    } catch (const EGIS_Exception&) {
      ++refused;
    }
  }
  // If no round were refused, the damage would not be reaching the checks at all.
  EXPECT_GT(refused, 0);
}

INSTANTIATE_TEST_SUITE_P(Shapefiles, DamagedSample, testing::ValuesIn(kSamples));

}  // namespace
