// A complex shape of a point, a line and a polygon written as WKT, WKB, GeoJSON and GML reads in
// GEOS (through shapely, with Debian's python3) and in GDAL's ogrinfo (SQLite dialect) as the
// same geometry collection.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

#include "geometry/wkt_reader.h"
#include "shapes/shape_complex.h"
#include "tests/support/command_output.h"

namespace {

namespace fs = std::filesystem;
using test_support::CommandOutput;

// An absolute path, so that a python3 found earlier in PATH, perhaps without shapely, is not
// picked up; the probe and the real run use the same interpreter.
const char* const kPython = "/usr/bin/python3";

// The order of the members matters: SameCollection compares them by index, and the shapely test
// spells them out in this order. Small whole coordinates survive text and binary exactly, so
// points can be compared with ==.
std::unique_ptr<TGIS_ShapeComplex> PointLinePolygon() {
  auto complex = std::make_unique<TGIS_ShapeComplex>(gisDimensionXY);
  for (const char* wkt : {"POINT(1 2)", "LINESTRING(0 0,3 4)", "POLYGON((0 0,0 5,5 5,5 0,0 0))"})
    complex->AddShape(GisCreateShapeFromWKT(wkt, nullptr, {}, false, -1, nullptr));
  return complex;
}

// The members' parts, each as written or reversed: a binary writer may turn a ring around.
bool SameParts(const TGIS_Shape& _a, const TGIS_Shape& _b) {
  // On references typeid gives the dynamic type, so a line and a polygon with the same points
  // still differ.
  if (typeid(_a) != typeid(_b) || _a.GetNumParts() != _b.GetNumParts()) return false;
  for (int part = 0; part < _a.GetNumParts(); ++part) {
    const int n = _a.GetPartSize(part);
    if (n != _b.GetPartSize(part)) return false;
    // Both directions are tracked in one pass. The closed ring 0 0, 0 5, 5 5, 5 0, 0 0 turned
    // around starts at 0 0 again, so position pos meets n - 1 - pos; a ring starting at another
    // corner would not match.
    bool forward = true;
    bool backward = true;
    for (int pos = 0; pos < n; ++pos) {
      const TGIS_Point p = _a.GetPoint(part, pos);
      const TGIS_Point q = _b.GetPoint(part, pos);
      const TGIS_Point r = _b.GetPoint(part, n - 1 - pos);
      forward = forward && p.X == q.X && p.Y == q.Y;
      backward = backward && p.X == r.X && p.Y == r.Y;
    }
    // Decided part by part: one ring may be turned around while the next is not.
    if (!forward && !backward) return false;
  }
  return true;
}

// Whether a collection as GDAL prints it holds our members, in order.
bool SameCollection(const TGIS_ShapeComplex& _ours, const std::string& _wkt) {
  const auto read = GisCreateShapeFromWKT(_wkt, nullptr, {}, false, -1, nullptr);
  // The cast gives null both when nothing was read and when the text held another kind of shape;
  // the pointer is valid only while read lives.
  const auto* theirs = dynamic_cast<const TGIS_ShapeComplex*>(read.get());
  if (!theirs || theirs->ShapesCount() != _ours.ShapesCount()) return false;
  for (int i = 0; i < _ours.ShapesCount(); ++i)
    if (!SameParts(*_ours.GetShape(i), *theirs->GetShape(i))) return false;
  return true;
}

std::string Hex(const std::vector<std::uint8_t>& _bytes) {
  std::string text;
  // Two hex digits and the terminating zero.
  char digits[3];
  for (std::uint8_t b : _bytes) {
    std::snprintf(digits, sizeof digits, "%02X", b);
    text += digits;
  }
  return text;
}

std::string CsvCell(const std::string& _text) {
  std::string cell = "\"";
  for (char c : _text) {
    // A quote inside a quoted cell is doubled: {"a":1} is written as "{""a"":1}". The outer quotes
    // keep the commas of WKT and JSON in one column.
    if (c == '"') cell += '"';
    cell += c;
  }
  return cell + '"';
}

// A scratch folder of the test, removed at its end.
struct Scratch {
  // The process number keeps test processes running at the same time out of each other's folder.
  fs::path folder =
      fs::temp_directory_path() / ("corvaxa_complex_export_" + std::to_string(::getpid()));
  Scratch() { fs::create_directories(folder); }
  ~Scratch() { fs::remove_all(folder); }
};

TEST(ComplexExportOracle, GdalReadsEveryFormAsTheSameCollection) {
  if (std::system("ogrinfo --version >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "ogrinfo is not installed";
  const auto complex = PointLinePolygon();
  const Scratch scratch;
  const fs::path csv = scratch.folder / "forms.csv";
  {
    // The inner block closes the stream, so the rows are on disk before ogrinfo opens the file.
    std::ofstream out(csv);
    // The query relies on these column names, and on the file's name as its table, forms.
    out << "id,txt\n"
        << "WKT," << CsvCell(complex->ExportToWKT()) << '\n'
        << "WKB," << Hex(complex->ExportToWKB()) << '\n'
        << "JSON," << CsvCell(complex->ExportToJSON()) << '\n'
        << "GML," << CsvCell(complex->ExportToGML()) << '\n';
  }
  // Each row's id picks the parser for its text; the hex digits of the WKB row are first turned
  // back into bytes. Error output is joined in, so a failure shows it.
  const std::string output = CommandOutput(
      "ogrinfo -q '" + csv.string() +
      "' -dialect SQLite -sql \"SELECT id, CASE id WHEN 'WKT' THEN GeomFromText(txt) "
      "WHEN 'WKB' THEN GeomFromWKB(CastToBlob(txt, 1)) WHEN 'JSON' THEN GeomFromGeoJSON(txt) "
      "ELSE GeomFromGML(txt) END FROM forms\" 2>&1");
  std::istringstream lines(output);
  std::string line;
  std::string form;
  std::vector<std::string> read;
  while (std::getline(lines, line)) {
    if (line.rfind("  id (String) = ", 0) == 0) {
      // The prefix is 16 characters long; what follows is the id, kept until the geometry line of
      // the same row.
      form = line.substr(16);
    } else if (line.rfind("  GEOMETRYCOLLECTION", 0) == 0) {
      read.push_back(form);
      EXPECT_TRUE(SameCollection(*complex, line.substr(2))) << form << ": " << line;
    }
  }
  // A form whose geometry was not printed is missing from the list, so this catches what the loop
  // never compared.
  EXPECT_EQ(read, (std::vector<std::string>{"WKT", "WKB", "JSON", "GML"})) << output;
}

TEST(ComplexExportOracle, ShapelyReadsTextBinaryAndGeoJsonAsTheSameCollection) {
  if (std::system((std::string(kPython) + " -c 'import shapely' >/dev/null 2>&1").c_str()) != 0)
    GTEST_SKIP() << "shapely is not installed";
  const auto complex = PointLinePolygon();
  const Scratch scratch;
  const fs::path forms = scratch.folder / "forms.txt";
  {
    std::ofstream out(forms);
    // One form a line: the script unpacks exactly three lines and would fail on a line break
    // within a form.
    out << complex->ExportToWKT() << '\n'
        << Hex(complex->ExportToWKB()) << '\n'
        << complex->ExportToJSON() << '\n';
  }
  const fs::path script = scratch.folder / "read.py";
  {
    std::ofstream out(script);
    out << "import json, sys\n"
           "from shapely import wkb, wkt\n"
           "from shapely.geometry import shape\n"
           "text, binary, geojson = open(sys.argv[1]).read().splitlines()\n"
           "for g in (wkt.loads(text), wkb.loads(binary, hex=True), shape(json.loads(geojson))):\n"
           "    print(g.geom_type, '; '.join(wkt.dumps(m.normalize(), trim=True) for m in "
           "g.geoms))\n";
  }
  const std::string output = CommandOutput(std::string(kPython) + " '" + script.string() + "' '" +
                                           forms.string() + "' 2>&1");
  // The members in order, each in the normal form of GEOS (rings in one turning sense).
  const std::string expected =
      "GeometryCollection POINT (1 2); LINESTRING (0 0, 3 4); POLYGON ((0 0, 0 5, 5 5, 5 0, 0 "
      "0))\n";
  EXPECT_EQ(output, expected + expected + expected);
}

TEST(ComplexExportOracle, TheVariantArrayIsLeftAsItWas) {
  const auto complex = PointLinePolygon();
  std::vector<std::uint8_t> kept{9, 8, 7};
  // The array starts filled, so that clearing it would show as well as writing to it.
  complex->ExportToVAR(kept);
  EXPECT_EQ(kept, (std::vector<std::uint8_t>{9, 8, 7}));
}

}  // namespace
