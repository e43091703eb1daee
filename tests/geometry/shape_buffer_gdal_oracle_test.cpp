// Esri shape buffers and stored-geometry byte arrays against GDAL: the records of the public
// shapefile samples, read as shape buffers, give the coordinates `ogrinfo -al` reports; the byte
// arrays of XY and XYZ shapes begin with the record content (after its type word) that `ogr2ogr`
// writes for the same geometry, the XYZ ones followed by the zero M block.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "foundation/bytes.h"
#include "geometry/shape_buffer_reader.h"
#include "geometry/wkt_reader.h"
#include "interchange_fixtures.h"
#include "tests/support/command_output.h"
#include "tests/support/shared_testdata.h"

namespace {

using namespace interchange_test;
namespace fs = std::filesystem;

// The probe runs through the shell with its output thrown away, so only the exit status counts:
// zero means the tool was found and ran. Both tests skip themselves on false.
bool HaveGdal() { return std::system("ogr2ogr --version >/dev/null 2>&1") == 0; }

// A file that cannot be opened reads as an empty vector, not as an error; RecordContents then
// gives no records, and the record counts asserted in the tests fail.
std::vector<std::uint8_t> FileBytes(const fs::path& _path) {
  std::ifstream in(_path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The caller must keep _at + 3 inside the vector. Each shifted byte is widened to an unsigned
// 32-bit value first, since a plain byte would be promoted to a signed int and a high one shifted
// by 24 would reach its sign bit.
std::uint32_t BigEndian(const std::vector<std::uint8_t>& _bytes, std::size_t _at) {
  return (std::uint32_t{_bytes[_at]} << 24) | (std::uint32_t{_bytes[_at + 1]} << 16) |
         (std::uint32_t{_bytes[_at + 2]} << 8) | _bytes[_at + 3];
}

// The record contents of a .shp file, each from its shape-type word.
std::vector<std::vector<std::uint8_t>> RecordContents(const fs::path& _shp) {
  const std::vector<std::uint8_t> file = FileBytes(_shp);
  std::vector<std::vector<std::uint8_t>> records;
  // Records start after the 100-byte file header. Each has an 8-byte header of its own, the record
  // number and then the content length, and the loop runs only while a whole one is left.
  for (std::size_t at = 100; at + 8 <= file.size();) {
    // The length is stored in 16-bit words, hence the doubling: a plain XY point says 10, which is
    // 20 bytes, 4 for the type word and 16 for two doubles.
    const std::size_t length = 2 * std::size_t{BigEndian(file, at + 4)};
    at += 8;
    // A record that claims more bytes than remain ends the reading; those before it are kept.
    if (at + length > file.size()) break;
    records.emplace_back(file.begin() + static_cast<std::ptrdiff_t>(at),
                         file.begin() + static_cast<std::ptrdiff_t>(at + length));
    at += length;
  }
  return records;
}

// The geometry texts ogrinfo prints for the features, in order.
std::vector<std::string> OgrGeometries(const fs::path& _file) {
  std::istringstream lines(test_support::CommandOutput("ogrinfo -al -q '" + _file.string() + "'"));
  std::vector<std::string> texts;
  for (std::string line; std::getline(lines, line);)
    for (const char* kind :
         {"POINT", "MULTIPOINT", "LINESTRING", "MULTILINESTRING", "POLYGON", "MULTIPOLYGON"})
      if (line.rfind(std::string("  ") + kind + " ", 0) == 0) {
        // Only the two-space indent is cut off, so the text starts at its kind and can go to the
        // WKT reader as it is.
        texts.push_back(line.substr(2));
        break;
      }
  return texts;
}

// The tolerance is absolute up to a size of 1 and relative to _b above it: at 500000 a difference
// of 5e-7 still passes. A NaN on either side is never near.
bool Near(double _a, double _b) {
  return std::fabs(_a - _b) <= 1e-12 * std::max(1.0, std::fabs(_b));
}

// The parts in an order of their own (GDAL groups polygon rings), compared point by point.
bool SameParts(Parts _a, Parts _b) {
  // Empty parts sort first and are caught before their first point is read. The others go by start
  // point and then by size, so two rings from the same corner still have a fixed order if their
  // sizes differ.
  auto order = [](const Part& _p, const Part& _q) {
    if (_p.empty() || _q.empty()) return _p.size() < _q.size();
    return std::make_tuple(_p[0].X, _p[0].Y, _p.size()) <
           std::make_tuple(_q[0].X, _q[0].Y, _q.size());
  };
  // Both lists are by-value copies, so sorting them leaves the caller's parts in their own order.
  std::sort(_a.begin(), _a.end(), order);
  std::sort(_b.begin(), _b.end(), order);
  if (_a.size() != _b.size()) return false;
  for (std::size_t i = 0; i < _a.size(); ++i) {
    // Equal sizes must be settled before the inner loop indexes both parts by j. Points are
    // matched by position, so a ring that starts elsewhere or runs the other way counts as
    // different.
    if (_a[i].size() != _b[i].size()) return false;
    for (std::size_t j = 0; j < _a[i].size(); ++j) {
      const TGIS_Point3D& p = _a[i][j];
      const TGIS_Point3D& q = _b[i][j];
      if (!Near(p.X, q.X) || !Near(p.Y, q.Y) || !Near(p.Z, q.Z) || !Near(p.M, q.M)) return false;
    }
  }
  return true;
}

TEST(ShapeBufferGdalOracle, SampleRecordsReadAsOgrinfoReportsThem) {
  const fs::path folder = SharedTestDataFolder("gis/shp");
  CORVAXA_NEED_SAMPLES(folder, "gis/shp samples");
  if (!HaveGdal()) GTEST_SKIP() << "GDAL's command-line tools are not installed";
  int compared = 0;
  for (const char* name : {"NY8_utm18.shp", "auckland.shp", "columbus.shp", "lux.shp", "nc.shp",
                           "storms_xyz.shp", "storms_xyzm.shp"}) {
    const fs::path file = folder / name;
    const auto records = RecordContents(file);
    const auto texts = OgrGeometries(file);
    // Records and texts are paired by index alone, so the loop may read texts[i] only once the
    // counts agree.
    ASSERT_EQ(records.size(), texts.size()) << name;
    ASSERT_FALSE(records.empty()) << name;
    for (std::size_t i = 0; i < records.size(); ++i) {
      std::vector<std::uint8_t> content = records[i];
      const TGIS_Bytes view(content.data(), 0, static_cast<std::int32_t>(content.size()));
      const auto ours = GisCreateShapeFromShapeBuffer(&view);
      ASSERT_TRUE(ours) << name << " record " << i;
      const auto theirs = GisCreateShapeFromWKT(texts[i], nullptr, {}, false, -1, nullptr);
      // A plain Z code carries measures too (0 where the file leaves them out), which GDAL
      // reports only when they are there.
      const TGIS_DimensionType dim = theirs->Dimension();
      EXPECT_TRUE(ours->Dimension() == dim ||
                  (dim == gisDimensionXYZ && ours->Dimension() == gisDimensionXYZM))
          << name << " record " << i;
      EXPECT_TRUE(SameParts(StoredParts(*ours), StoredParts(*theirs)))
          << name << " record " << i << ": " << texts[i].substr(0, 200);
      ++compared;
    }
  }
  // This floor keeps the test from passing on samples that hold only a few records.
  EXPECT_GT(compared, 700);
}

TEST(VariantArrayGdalOracle, ArraysBeginWithTheRecordOgr2ogrWrites) {
  if (!HaveGdal()) GTEST_SKIP() << "GDAL's command-line tools are not installed";
  // The process id in the name keeps test runs going on at the same time out of each other's
  // files.
  const fs::path folder = fs::temp_directory_path() / ("corvaxa_var_" + std::to_string(::getpid()));
  fs::create_directories(folder);
  struct Case {
    const char* wkt;
    const char* layerType;
  } cases[] = {
      {"MULTIPOINT(1 2,3 4.5)", "MULTIPOINT"},
      {"MULTIPOINT Z(1 2 3,4 5 6)", "MULTIPOINT25D"},
      {"LINESTRING(0 0,1 1,2 0.5)", "LINESTRING"},
      {"LINESTRING Z(0 0 1,1 1 2,2 0 3)", "LINESTRING25D"},
      {"MULTILINESTRING((0 0,1 1),(5 5,6 6,7 5))", "MULTILINESTRING"},
      {"POLYGON((0 0,0 10,10 10,10 0,0 0),(2 2,4 2,4 4,2 2))", "POLYGON"},
      {"POLYGON Z((0 0 1,0 10 2,10 10 3,10 0 4,0 0 1))", "POLYGON25D"},
      {"MULTIPOLYGON(((0 0,0 1,1 1,0 0)),((5 5,5 9,9 9,9 5,5 5),(6 6,7 6,7 7,6 6)))",
       "MULTIPOLYGON"},
  };
  int n = 0;
  for (const Case& c : cases) {
    const fs::path csv = folder / ("g" + std::to_string(n) + ".csv");
    const fs::path shp = folder / ("g" + std::to_string(n) + ".shp");
    ++n;
    {
      // The inner block closes the stream, so the CSV is fully written before ogr2ogr opens it.
      std::ofstream out(csv);
      // The text is quoted because its commas would otherwise split it into several fields. GDAL
      // takes the column named WKT as the geometry.
      out << "id,WKT\n1,\"" << c.wkt << "\"\n";
    }
    // The tool's output is not looked at; a failed conversion shows in the record count below.
    test_support::CommandOutput("ogr2ogr -q -f 'ESRI Shapefile' -nlt " + std::string(c.layerType) +
                                " '" + shp.string() + "' '" + csv.string() + "' 2>&1");
    const auto records = RecordContents(shp);
    ASSERT_EQ(records.size(), 1u) << c.wkt;
    // The first 4 bytes are the shape-type word, which the exported array is not expected to hold.
    const std::vector<std::uint8_t> record(records[0].begin() + 4, records[0].end());

    const auto shape = GisCreateShapeFromWKT(c.wkt, nullptr, {}, false, -1, nullptr);
    std::vector<std::uint8_t> var;
    shape->ExportToVAR(var);
    // This has to hold before the comparison reads record.size() bytes of var, and it keeps the
    // unsigned subtraction for rest from wrapping round.
    ASSERT_GE(var.size(), record.size()) << c.wkt;
    EXPECT_TRUE(std::equal(record.begin(), record.end(), var.begin())) << c.wkt;
    // What GDAL leaves out is the zero M block of an XYZ shape.
    const std::size_t rest = var.size() - record.size();
    // An M block is two doubles for the range and one for each point: the XYZ line of 3 points
    // gives 16 + 24 = 40 bytes.
    const std::size_t mBlock = 16 + 8 * static_cast<std::size_t>(shape->GetNumPoints());
    EXPECT_TRUE(rest == 0 || (shape->Dimension() == gisDimensionXYZ && rest == mBlock)) << c.wkt;
    // With nothing left over the range is empty and the check holds by itself.
    EXPECT_TRUE(std::all_of(var.end() - static_cast<std::ptrdiff_t>(rest), var.end(),
                            [](std::uint8_t _b) { return _b == 0; }))
        << c.wkt;
  }
  fs::remove_all(folder);
}

}  // namespace
