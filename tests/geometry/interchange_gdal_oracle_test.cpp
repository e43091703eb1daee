// GeoJSON and GML against GDAL: random shapes of every class, written by us, parse in GDAL
// (GeomFromGeoJSON and GeomFromGML of ogrinfo's SQLite dialect) to the same coordinates; the
// members of complex shapes one by one, as the dialect carries no nested collections. Neither
// form carries a measure (OGR writes none and refuses four ordinates in GML): XYM shapes come to
// GDAL as XY, XYZM shapes as XYZ.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "geometry/geojson_writer.h"
#include "geometry/gml_reader.h"
#include "geometry/gml_writer.h"
#include "geometry/wkt_reader.h"
#include "interchange_fixtures.h"
#include "random_interchange_shapes.h"
#include "tests/support/command_output.h"
#include "tests/support/sweep_seed.h"

namespace {

using namespace interchange_test;
namespace fs = std::filesystem;

constexpr int kShapesPerKind = 40;

using test_support::CommandOutput;

bool HaveOgrinfo() { return std::system("ogrinfo --version >/dev/null 2>&1") == 0; }

std::string CsvCell(const std::string& _text) {
  std::string cell = "\"";
  for (char c : _text) {
    if (c == '"') cell += '"';
    cell += c;
  }
  return cell + '"';
}

// The geometries GDAL makes of the texts, as WKT, one per text ("" where GDAL made none).
std::vector<std::string> GdalGeometries(const std::vector<std::string>& _texts,
                                        const char* _function) {
  const fs::path folder = fs::temp_directory_path() /
                          ("corvaxa_gdal_" + std::to_string(::getpid()) + "_" + _function);
  fs::create_directories(folder);
  const fs::path csv = folder / "texts.csv";
  {
    std::ofstream out(csv);
    out << "id,txt\n";
    for (std::size_t i = 0; i < _texts.size(); ++i) out << i << ',' << CsvCell(_texts[i]) << '\n';
  }
  const std::string output =
      CommandOutput("ogrinfo -q '" + csv.string() + "' -dialect SQLite -sql \"SELECT id, " +
                _function + "(txt) FROM texts\" 2>&1");
  fs::remove_all(folder);
  std::vector<std::string> wkts(_texts.size());
  std::istringstream lines(output);
  std::string line;
  long current = -1;
  while (std::getline(lines, line)) {
    if (line.rfind("  id (String) = ", 0) == 0) current = std::stol(line.substr(16));
    else if (current >= 0 && line.size() > 2 && line.rfind("  ", 0) == 0 && line[2] >= 'A' &&
             line[2] <= 'Z')
      wkts[static_cast<std::size_t>(current)] = line.substr(2);
  }
  return wkts;
}

// X, Y and the third ordinate that both sides carry.
bool SameXyz(const Parts& _a, const Parts& _b, bool _third) {
  if (_a.size() != _b.size()) return false;
  for (std::size_t i = 0; i < _a.size(); ++i) {
    if (_a[i].size() != _b[i].size()) return false;
    for (std::size_t j = 0; j < _a[i].size(); ++j) {
      const TGIS_Point3D& p = _a[i][j];
      const TGIS_Point3D& q = _b[i][j];
      if (p.X != q.X || p.Y != q.Y || (_third && p.Z != q.Z)) return false;
    }
  }
  return true;
}

// Our points as the text carries them.
Parts Expected(const TGIS_Shape& _shape) {
  Parts parts;
  FlatParts(_shape, parts);
  return parts;
}

void CompareWithGdal(const char* _function, std::string (*_write)(const TGIS_Shape&),
                     TGIS_DimensionType _dim, unsigned _seed) {
  RandomShapes random(_seed);
  // The first row decides GDAL's geometry column, so every batch starts with a plain point.
  std::vector<std::unique_ptr<TGIS_Shape>> shapes;
  shapes.push_back(random.Make(0, _dim));
  for (int kind = 0; kind < 5; ++kind)
    for (int n = 0; n < kShapesPerKind; ++n) shapes.push_back(random.Make(kind, _dim));
  // GDAL's SQLite dialect cannot carry a collection with Z or with multi-part members, so a
  // complex is compared member by member: each member's text is what the collection nests.
  std::vector<const TGIS_Shape*> compared;
  for (const auto& shape : shapes) {
    if (const auto* complex = dynamic_cast<const TGIS_ShapeComplex*>(shape.get())) {
      for (int i = 0; i < complex->ShapesCount(); ++i) compared.push_back(complex->GetShape(i));
    } else {
      compared.push_back(shape.get());
    }
  }
  std::vector<std::string> texts;
  for (const TGIS_Shape* shape : compared) texts.push_back(_write(*shape));
  const std::vector<std::string> wkts = GdalGeometries(texts, _function);

  const bool third = _dim == gisDimensionXYZ || _dim == gisDimensionXYZM;
  for (std::size_t i = 0; i < compared.size(); ++i) {
    ASSERT_FALSE(wkts[i].empty()) << _function << " made nothing of " << texts[i];
    const auto gdal = GisCreateShapeFromWKT(wkts[i], nullptr, {}, false, -1, nullptr);
    ASSERT_NE(gdal, nullptr) << wkts[i];
    Parts got;
    FlatParts(*gdal, got);
    EXPECT_TRUE(SameXyz(got, Expected(*compared[i]), third))
        << texts[i] << "\nGDAL: " << wkts[i];
    if (third) {
      EXPECT_NE(wkts[i].find(" Z"), std::string::npos) << wkts[i];
    }
  }
}

TEST(GdalInterchange, GdalReadsOurGeoJsonToTheSameCoordinates) {
  if (!HaveOgrinfo()) GTEST_SKIP() << "ogrinfo is not installed";
  unsigned seed = SweepSeed();
  for (TGIS_DimensionType dim :
       {gisDimensionXY, gisDimensionXYZ, gisDimensionXYM, gisDimensionXYZM})
    CompareWithGdal("GeomFromGeoJSON", &geometry::ExportShapeToJSON, dim, seed++);
}

TEST(GdalInterchange, GdalReadsOurGmlToTheSameCoordinates) {
  if (!HaveOgrinfo()) GTEST_SKIP() << "ogrinfo is not installed";
  unsigned seed = SweepSeed();
  for (TGIS_DimensionType dim :
       {gisDimensionXY, gisDimensionXYZ, gisDimensionXYM, gisDimensionXYZM})
    CompareWithGdal("GeomFromGML", &geometry::ExportShapeToGML, dim, seed++);
}

// Our own reader takes back what our GML writer wrote, for every dimension: the same class and
// coordinates (a multipolygon comes back as one polygon of all rings; M is never written).
TEST(GdalInterchange, OurGmlReadsBackToTheSameCoordinates) {
  RandomShapes random(SweepSeed());
  for (TGIS_DimensionType dim :
       {gisDimensionXY, gisDimensionXYZ, gisDimensionXYM, gisDimensionXYZM}) {
    for (int kind = 0; kind < 5; ++kind) {
      for (int n = 0; n < kShapesPerKind; ++n) {
        const auto shape = random.Make(kind, dim);
        const std::string text = geometry::ExportShapeToGML(*shape);
        const auto back = GisCreateShapeFromGML(text, nullptr, {}, false, -1, nullptr);
        ASSERT_NE(back, nullptr) << text;
        const auto &backShape = *back, &original = *shape;  // typeid of a call is evaluated
        ASSERT_EQ(typeid(backShape), typeid(original)) << text;
        Parts want, got;
        FlatParts(*shape, want);
        FlatParts(*back, got);
        for (Part& part : want)
          for (TGIS_Point3D& p : part) p.M = 0;
        ASSERT_EQ(got.size(), want.size()) << text;
        for (std::size_t i = 0; i < got.size(); ++i) {
          ASSERT_EQ(got[i].size(), want[i].size()) << text;
          for (std::size_t j = 0; j < got[i].size(); ++j)
            ASSERT_TRUE(SamePoint(got[i][j], want[i][j])) << text;
        }
      }
    }
  }
}

}  // namespace
