// Every shape type and dimension, written by each of the shapefile writer's paths (a whole save,
// streamed shapes, a merge into an existing file), read back by OGR: the layer's geometry type
// and every coordinate, Z and M included, are what was written, and shapes without points are
// null records; the table's code pages as OGR reads them.

#include <gtest/gtest.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "formats/vector/shp/layer_shp.h"
#include "shapes/shape.h"
#include "tests/formats/shp_test_support.h"
#include "tests/support/command_output.h"
#include "tests/vector/memory_layer.h"

namespace fs = std::filesystem;

namespace {



enum class WritePath { Save, Streamed, Merged };

struct Kind {
  const char* name;
  TGIS_ShapeType type;
  TGIS_DimensionType dim;
  const char* ogrType;  // the layer's geometry type as ogrinfo names it
  const char* first;    // the first shape as OGR's ISO well-known text
  const char* second;
};

// Two shapes of the kind: the first at (0 0), (4 0), (4 4) with Z 1, 2, 3 and M 10, 20, 30; the
// second the same moved by 10 in X with Z and M one more. With _nulls each is followed by a shape
// of the kind without points, which the file holds as a null record (only streaming hands such
// shapes of an in-memory layer on: a walk of the layer's extent passes them over).
void addShapes(vector_test::MemoryLayer& _layer, TGIS_ShapeType _type, TGIS_DimensionType _dim,
               int _from, int _to, bool _nulls = false) {
  for (int k = _from; k < _to; ++k) {
    TGIS_Shape* shape = _layer.CreateShape(_type, _dim);
    shape->Lock(gisLockProjection);
    shape->AddPart();
    const double dx = 10.0 * k;
    if (_type == gisShapeTypePoint) {
      shape->AddPoint3D({dx, 0, 1.0 + k, 10.0 + k});
    } else {
      shape->AddPoint3D({dx, 0, 1.0 + k, 10.0 + k});
      shape->AddPoint3D({dx + 4, 0, 2.0 + k, 20.0 + k});
      shape->AddPoint3D({dx + 4, 4, 3.0 + k, 30.0 + k});
    }
    shape->Unlock();
    if (_nulls) _layer.CreateShape(_type, _dim);
  }
}

void write(WritePath _path, const fs::path& _file, const Kind& _kind) {
  vector_test::MemoryLayer source;
  switch (_path) {
    case WritePath::Save: {
      addShapes(source, _kind.type, _kind.dim, 0, 2);
      TGIS_LayerSHP target;
      target.SetPath(_file.string());
      target.ImportLayer(&source, GisMakeMaxExtent(), gisShapeTypeUnknown, "", false);
      break;
    }
    case WritePath::Streamed: {
      addShapes(source, _kind.type, _kind.dim, 0, 2, true);
      TGIS_LayerSHP target;
      target.InitializeDirectWrite(_file.string(), {0, 0, 14, 4}, _kind.type, _kind.dim);
      for (const auto& shape : source.Items()) target.WriteShapeDirect(shape.get());
      target.FinalizeDirectWrite();
      break;
    }
    case WritePath::Merged: {
      addShapes(source, _kind.type, _kind.dim, 0, 1);
      {
        TGIS_LayerSHP target;
        target.SetPath(_file.string());
        target.ImportLayer(&source, GisMakeMaxExtent(), gisShapeTypeUnknown, "", false);
      }
      vector_test::MemoryLayer more;
      addShapes(more, _kind.type, _kind.dim, 1, 2);
      TGIS_LayerSHP target;
      target.SetPath(_file.string());
      target.Open();
      target.MergeLayer(&more, GisMakeMaxExtent(), gisShapeTypeUnknown, "", false, false);
      break;
    }
  }
}

bool OgrPresent() {
  static const bool present = std::system("ogrinfo --version >/dev/null 2>&1") == 0;
  return present;
}

}  // namespace

TEST(ShapefileWritingOgr, EveryTypeAndDimensionReadsBackThroughEachPath) {
  if (!OgrPresent()) GTEST_SKIP() << "ogrinfo is not installed";
  const Kind kinds[] = {
      {"point", gisShapeTypePoint, gisDimensionXY, "Point", "POINT (0 0)", "POINT (10 0)"},
      {"point_z", gisShapeTypePoint, gisDimensionXYZ, "3D Point", "POINT Z (0 0 1)",
       "POINT Z (10 0 2)"},
      {"point_m", gisShapeTypePoint, gisDimensionXYM, "Measured Point", "POINT M (0 0 10)",
       "POINT M (10 0 11)"},
      {"point_zm", gisShapeTypePoint, gisDimensionXYZM, "3D Measured Point",
       "POINT ZM (0 0 1 10)", "POINT ZM (10 0 2 11)"},
      {"line", gisShapeTypeArc, gisDimensionXY, "Line String", "LINESTRING (0 0,4 0,4 4)",
       "LINESTRING (10 0,14 0,14 4)"},
      {"line_m", gisShapeTypeArc, gisDimensionXYM, "Measured Line String",
       "LINESTRING M (0 0 10,4 0 20,4 4 30)", "LINESTRING M (10 0 11,14 0 21,14 4 31)"},
      {"line_zm", gisShapeTypeArc, gisDimensionXYZM, "3D Measured Line String",
       "LINESTRING ZM (0 0 1 10,4 0 2 20,4 4 3 30)",
       "LINESTRING ZM (10 0 2 11,14 0 3 21,14 4 4 31)"},
      // The counter-clockwise triangles are written clockwise, as outer rings are.
      {"polygon", gisShapeTypePolygon, gisDimensionXY, "Polygon", "POLYGON ((0 0,4 4,4 0,0 0))",
       "POLYGON ((10 0,14 4,14 0,10 0))"},
      {"polygon_zm", gisShapeTypePolygon, gisDimensionXYZM, "3D Measured Polygon",
       "POLYGON ZM ((0 0 1 10,4 4 3 30,4 0 2 20,0 0 1 10))",
       "POLYGON ZM ((10 0 2 11,14 4 4 31,14 0 3 21,10 0 2 11))"},
      {"multipoint_m", gisShapeTypeMultiPoint, gisDimensionXYM, "Measured Multi Point",
       "MULTIPOINT M ((0 0 10),(4 0 20),(4 4 30))", "MULTIPOINT M ((10 0 11),(14 0 21),(14 4 31))"},
  };
  const fs::path dir = shp_test::ScratchDir("ogr_paths");
  for (WritePath path : {WritePath::Save, WritePath::Streamed, WritePath::Merged}) {
    for (const Kind& kind : kinds) {
      const std::string name = std::string(kind.name) + "_" + std::to_string(static_cast<int>(path));
      SCOPED_TRACE(name);
      const fs::path file = dir / (name + ".shp");
      write(path, file, kind);
      const std::string summary =
          test_support::CommandOutput("ogrinfo -ro -so -al '" + file.string() + "' 2>&1");
      EXPECT_NE(summary.find(std::string("Geometry: ") + kind.ogrType + "\n"), std::string::npos)
          << summary;
      const bool nulls = path == WritePath::Streamed;
      EXPECT_NE(summary.find(nulls ? "Feature Count: 4\n" : "Feature Count: 2\n"),
                std::string::npos)
          << summary;
      const std::string all = test_support::CommandOutput(
          "ogrinfo -ro -q -al -geom=ISO_WKT '" + file.string() + "' 2>&1");
      // The null records read as features without geometry, and nothing is called corrupt.
      EXPECT_EQ(all.find("ERROR"), std::string::npos) << all;
      if (nulls) {
        EXPECT_NE(all.find(":1\n\n"), std::string::npos) << all;
        EXPECT_NE(all.find(":3\n\n"), std::string::npos) << all;
      }
      EXPECT_NE(all.find(std::string("  ") + kind.first + "\n"), std::string::npos) << all;
      EXPECT_NE(all.find(std::string("  ") + kind.second + "\n"), std::string::npos) << all;
    }
  }
}

// A merge of nothing, or of shapes of another type, leaves a polygon file a polygon file: the
// older records were written for its type, and OGR reads the file by the header's.
TEST(ShapefileWritingOgr, MergeKeepsTheFilesType) {
  if (!OgrPresent()) GTEST_SKIP() << "ogrinfo is not installed";
  const fs::path dir = shp_test::ScratchDir("ogr_merge_type");
  const Kind polygon{"polygon", gisShapeTypePolygon, gisDimensionXYZM, "3D Measured Polygon",
                     "", ""};
  for (const bool pointsToMerge : {false, true}) {
    SCOPED_TRACE(pointsToMerge ? "points merged" : "nothing merged");
    const fs::path file = dir / (pointsToMerge ? "points.shp" : "nothing.shp");
    vector_test::MemoryLayer source;
    addShapes(source, polygon.type, polygon.dim, 0, 1);
    {
      TGIS_LayerSHP target;
      target.SetPath(file.string());
      target.ImportLayer(&source, GisMakeMaxExtent(), gisShapeTypeUnknown, "", false);
    }
    vector_test::MemoryLayer more;
    if (pointsToMerge) addShapes(more, gisShapeTypePoint, gisDimensionXY, 0, 2);
    TGIS_LayerSHP target;
    target.SetPath(file.string());
    target.Open();
    target.MergeLayer(&more, GisMakeMaxExtent(), gisShapeTypeUnknown, "", false, false);
    const std::string summary =
        test_support::CommandOutput("ogrinfo -ro -so -al '" + file.string() + "' 2>&1");
    EXPECT_NE(summary.find("Geometry: 3D Measured Polygon\n"), std::string::npos) << summary;
    EXPECT_NE(summary.find("Feature Count: 1\n"), std::string::npos) << summary;
  }
}

// Rings go into the file with outer rings clockwise and holes counter-clockwise, whichever way
// they ran in the layer (GeoJSON's outer rings run counter-clockwise), so OGR reads each hole as
// a hole: the areas and rings are OGR's, Z and M staying with their vertices.
TEST(ShapefileWritingOgr, RingsAreWrittenOuterClockwiseHolesCounterClockwise) {
  if (!OgrPresent()) GTEST_SKIP() << "ogrinfo is not installed";
  using Ring = std::vector<std::pair<double, double>>;
  const Ring outerCcw{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}};
  const Ring outerCw{{0, 0}, {0, 10}, {10, 10}, {10, 0}, {0, 0}};
  const Ring holeCw{{2, 2}, {2, 5}, {5, 5}, {5, 2}, {2, 2}};
  const Ring holeCcw{{2, 2}, {5, 2}, {5, 5}, {2, 5}, {2, 2}};
  const Ring islandCcw{{3, 3}, {4, 3}, {4, 4}, {3, 4}, {3, 3}};
  const std::string holed = "((0 0,0 10,10 10,10 0,0 0),(2 2,5 2,5 5,2 5,2 2))";
  const struct {
    const char* name;
    std::vector<Ring> rings;
    std::string wkt;
    const char* area;
  } cases[] = {
      {"as GeoJSON turns them", {outerCcw, holeCw}, "POLYGON " + holed, "91"},
      {"all counter-clockwise", {outerCcw, holeCcw}, "POLYGON " + holed, "91"},
      {"as the format turns them", {outerCw, holeCcw}, "POLYGON " + holed, "91"},
      {"hole first", {holeCw, outerCcw},
       "POLYGON ((0 0,0 10,10 10,10 0,0 0),(2 2,5 2,5 5,2 5,2 2))", "91"},
      {"an island in the hole", {outerCcw, holeCw, islandCcw},
       "MULTIPOLYGON (" + holed + ",((3 3,3 4,4 4,4 3,3 3)))", "92"},
  };
  const fs::path dir = shp_test::ScratchDir("ogr_ring_turns");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    vector_test::MemoryLayer source;
    TGIS_Shape* shape = source.CreateShape(gisShapeTypePolygon, gisDimensionXY);
    shape->Lock(gisLockProjection);
    for (const Ring& ring : c.rings) {
      shape->AddPart();
      for (const auto& [x, y] : ring) shape->AddPoint({x, y});
    }
    shape->Unlock();
    const fs::path file = dir / "rings.shp";
    {
      TGIS_LayerSHP target;
      target.SetPath(file.string());
      target.ImportLayer(&source, GisMakeMaxExtent(), gisShapeTypeUnknown, "", false);
    }
    const std::string all = test_support::CommandOutput(
        "ogrinfo -ro -q -al -geom=ISO_WKT '" + file.string() + "' 2>&1");
    EXPECT_NE(all.find("  " + c.wkt + "\n"), std::string::npos) << all;
    const std::string area = test_support::CommandOutput(
        "ogrinfo -ro -q -geom=NO -sql 'SELECT OGR_GEOM_AREA AS a FROM rings' '" + file.string() +
        "' 2>&1");
    EXPECT_NE(area.find(std::string("a (Real) = ") + c.area + "\n"), std::string::npos) << area;
  }

  // Z and M go with their vertices when a ring is turned.
  vector_test::MemoryLayer source;
  TGIS_Shape* shape = source.CreateShape(gisShapeTypePolygon, gisDimensionXYZM);
  shape->Lock(gisLockProjection);
  shape->AddPart();
  for (const auto& [x, y] : outerCcw) shape->AddPoint3D({x, y, x + 100 * y, -x});
  shape->Unlock();
  const fs::path file = dir / "zm.shp";
  {
    TGIS_LayerSHP target;
    target.SetPath(file.string());
    target.ImportLayer(&source, GisMakeMaxExtent(), gisShapeTypeUnknown, "", false);
  }
  const std::string all = test_support::CommandOutput(
      "ogrinfo -ro -q -al -geom=ISO_WKT '" + file.string() + "' 2>&1");
  EXPECT_NE(all.find("  POLYGON ZM ((0 0 0 -0,0 10 1000 -0,10 10 1010 -10,10 0 10 -10,0 0 0 -0))\n"),
            std::string::npos)
      << all;
}

// A number too wide for its column gives up decimals, and then is written as a missing value,
// never as another number; the layer says what was rounded and what went missing, and OGR reads
// the values as written.
TEST(ShapefileWritingOgr, NumbersTooWideGiveUpDecimalsThenTheValue) {
  if (!OgrPresent()) GTEST_SKIP() << "ogrinfo is not installed";
  vector_test::MemoryLayer source;
  source.AddField("AMOUNT", gisFieldTypeNumber, 6, 2);
  source.AddField("DEPTH", gisFieldTypeNumber, 4, 0);
  const struct {
    double amount;
    int depth;
  } rows[] = {{12345.678, -999}, {12.5, -123456}, {-99.99, 9999}};
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    TGIS_Shape* shape = source.CreateShape(gisShapeTypePoint, gisDimensionXY);
    shape->Lock(gisLockProjection);
    shape->AddPart();
    shape->AddPoint({static_cast<double>(i), 0});
    shape->Unlock();
    shape->SetField("AMOUNT", rows[i].amount);
    shape->SetField("DEPTH", rows[i].depth);
  }
  const fs::path file = shp_test::ScratchDir("ogr_too_wide") / "wide.shp";
  TGIS_LayerSHP target;
  target.SetPath(file.string());
  target.ImportLayer(&source, GisMakeMaxExtent(), gisShapeTypeUnknown, "", false);
  EXPECT_EQ(target.ReadWarnings(),
            (std::vector<std::string>{
                "1 number too wide for its column was written as missing",
                "1 number too wide for its column with all its decimals was written rounded to "
                "fewer"}));
  const std::string csv = test_support::CommandOutput(
      "ogr2ogr -f CSV /vsistdout/ '" + file.string() + "' 2>&1");
  // OGR's CSV writer quotes the integer column's values.
  EXPECT_EQ(csv, "AMOUNT,DEPTH\n12346.00,\"-999\"\n12.50,\n-99.99,\"9999\"\n");
}

namespace {

// A coordinate as OGR's well-known text writes it, whatever the locale.
std::string WktNumber(double _value) {
  char text[32];
  const auto end = std::to_chars(text, text + sizeof text, _value, std::chars_format::general, 15);
  return std::string(text, end.ptr);
}

std::string WktVertex(const TGIS_Point3D& _p, bool _z, bool _m) {
  std::string text = WktNumber(_p.X) + " " + WktNumber(_p.Y);
  if (_z) text += " " + WktNumber(_p.Z);
  if (_m) text += " " + WktNumber(_p.M);
  return text;
}

// A shape as OGR names it in ISO well-known text, from the points our reader gives: the parts of
// a line are a multi-line when there are several, a polygon's parts its rings (one outer ring).
std::string IsoWkt(const TGIS_Shape& _shape) {
  const TGIS_DimensionType dim = _shape.Dimension();
  const bool z = dim == gisDimensionXYZ || dim == gisDimensionXYZM;
  const bool m = dim == gisDimensionXYM || dim == gisDimensionXYZM;
  const std::string tag = z && m ? " ZM " : z ? " Z " : m ? " M " : " ";
  const auto part = [&](int _p) {
    std::string text = "(";
    for (int i = 0; i < _shape.GetPartSize(_p); ++i)
      text += (i ? "," : "") + WktVertex(_shape.GetPoint3D(_p, i), z, m);
    return text + ")";
  };
  const auto parts = [&](const char* _open) {
    std::string text = _open;
    for (int p = 0; p < _shape.GetNumParts(); ++p) text += (p ? "," : "") + part(p);
    return text + ")";
  };
  switch (_shape.ShapeType()) {
    case gisShapeTypePoint:
      return "POINT" + tag + part(0);
    case gisShapeTypeMultiPoint: {
      std::string text = "MULTIPOINT" + tag + "(";
      for (int i = 0; i < _shape.GetPartSize(0); ++i)
        text += std::string(i ? "," : "") + "(" + WktVertex(_shape.GetPoint3D(0, i), z, m) + ")";
      return text + ")";
    }
    case gisShapeTypeArc:
      return _shape.GetNumParts() == 1 ? "LINESTRING" + tag + part(0)
                                       : "MULTILINESTRING" + tag + parts("(");
    case gisShapeTypePolygon:
      return "POLYGON" + tag + parts("(");
    default:
      return "?";
  }
}

}  // namespace

// A text saved in each code page the format has a name for reads back in OGR as it was: the
// ".cpg" file names the page as OGR's converter knows it (708 as "ASMO-708"). 720 has a name but
// is left out: no converter OGR uses knows the page. The texts of 1255 and 1258 end in ASCII:
// OGR's converter for them (glibc's iconv) holds a text's last letter back in case a combining
// mark follows, and OGR never asks for it, so that it drops the last letter of any text.
TEST(ShapefileWritingOgr, TextsInEveryNamedCodePageReadBackInOgr) {
  if (!OgrPresent()) GTEST_SKIP() << "ogrinfo is not installed";
  const struct {
    int codePage;
    const char* text;
  } cases[] = {
      {437, "Zürich äöü £"}, {708, "عربي"},          {737, "ΑΘΗΝΑ αθηνα"}, {775, "Rīga ž"},
      {850, "ÆØÅ æøå"},      {852, "Łódź č"},        {855, "Београд"},     {857, "İstanbul ğş"},
      {860, "São ã"},        {861, "Þórður"},        {862, "עברית"},       {863, "Québec è"},
      {865, "Ærø"},          {866, "Москва Ёж"},     {869, "ΑΘΗΝΑ"},       {874, "ไทย"},
      {932, "東京 ｶﾀｶﾅ"},    {936, "中文"},          {949, "한국"},        {950, "中文"},
      {1250, "Łódź"},        {1251, "Москва Ёж"},    {1252, "€ Œ Ÿ é"},    {1253, "Αθήνα"},
      {1254, "İstanbul ğ"},  {1255, "עברית ."},        {1256, "عربي"},       {1257, "Rīga ž"},
      {1258, "Đà ."},          {28591, "Zürich ÿ"},    {28592, "Łódź"},      {28593, "Ħ ġ"},
      {28594, "Ŗ ā"},        {28595, "Москва"},      {28596, "عربي"},      {28597, "Αθήνα"},
      {28598, "עברית"},      {28599, "İ ğ"},         {28600, "Ŋ ŧ"},       {28603, "Ł ž"},
      {28605, "€ œ Ÿ"},      {65001, "Москва 東京 🌊"},
  };
  const fs::path dir = shp_test::ScratchDir("ogr_code_pages");
  std::string files;
  for (const auto& c : cases) {
    vector_test::MemoryLayer source;
    source.AddField("NAME", gisFieldTypeString, 40, 0);
    TGIS_Shape* shape = source.CreateShape(gisShapeTypePoint, gisDimensionXY);
    shape->Lock(gisLockProjection);
    shape->AddPart();
    shape->AddPoint({1, 2});
    shape->Unlock();
    shape->SetField("NAME", std::string(c.text));
    const fs::path file = dir / ("cp" + std::to_string(c.codePage) + ".shp");
    TGIS_LayerSHP target;
    target.SetCodePage(c.codePage);
    target.SetPath(file.string());
    target.ImportLayer(&source, GisMakeMaxExtent(), gisShapeTypeUnknown, "", false);
    files += " '" + file.string() + "'";
  }
  // One process reads every file: each text as OGR decodes it, in hexadecimal UTF-8.
  const std::string read = test_support::CommandOutput(
      "/usr/bin/python3 -c 'import sys\nfrom osgeo import ogr\nfor f in sys.argv[1:]:\n"
      " d = ogr.Open(f)\n print(d.GetLayer(0).GetNextFeature().GetField(0).encode().hex())'" +
      files + " 2>&1");
  std::istringstream lines(read);
  for (const auto& c : cases) {
    std::string hex;
    std::getline(lines, hex);
    std::string expected;
    for (const unsigned char byte : std::string(c.text)) {
      char two[3];
      std::snprintf(two, sizeof two, "%02x", byte);
      expected += two;
    }
    EXPECT_EQ(hex, expected) << c.codePage << ": " << read;
  }
}

// A layer built empty is a whole shapefile (main file, index, table and, with a system, ".prj")
// that OGR opens; shapes of every kind added to it and saved read back in OGR as they were given,
// attribute and system included, and our reader reads each as OGR does.
TEST(ShapefileWritingOgr, ABuiltLayerIsAWholeShapefileBeforeAndAfterShapesAreSaved) {
  if (!OgrPresent()) GTEST_SKIP() << "ogrinfo is not installed";
  using Part = std::vector<TGIS_Point3D>;
  // Outer rings clockwise and holes counter-clockwise, as the file keeps them, so that OGR's text
  // is the input's.
  const Part outer{{-10, -10, 1, 5}, {-10, 10, 2, 6}, {10, 10, 3, 7}, {10, -10, 4, 8},
                   {-10, -10, 1, 5}};
  const Part hole{{-2.5, -2.5, 9, 1}, {2.5, -2.5, 9, 2}, {2.5, 2.5, 9, 3}, {-2.5, 2.5, 9, 4},
                  {-2.5, -2.5, 9, 1}};
  const struct {
    const char* name;
    TGIS_ShapeType type;
    TGIS_DimensionType dim;
    int epsg;  // 0: no system
    std::vector<std::vector<Part>> shapes;
    const char* ogrType;
    std::vector<std::string> wkt;  // OGR's text of each shape
  } kinds[] = {
      {"points", gisShapeTypePoint, gisDimensionXY, 4326,
       {{{{-179.5, -89.25, 0, 0}}}, {{{179.5, 89.25, 0, 0}}}}, "Point",
       {"POINT (-179.5 -89.25)", "POINT (179.5 89.25)"}},
      {"points_z", gisShapeTypePoint, gisDimensionXYZ, 0,
       {{{{1, 2, -3.5, 0}}}}, "3D Measured Point", {"POINT ZM (1 2 -3.5 0)"}},
      {"multipoints_zm", gisShapeTypeMultiPoint, gisDimensionXYZM, 32631,
       {{{{500000, 0, 1, 2}, {600000.25, -1e6, 3, 4}}}}, "3D Measured Multi Point",
       {"MULTIPOINT ZM ((500000 0 1 2),(600000.25 -1000000 3 4))"}},
      {"lines_m", gisShapeTypeArc, gisDimensionXYM, 0,
       {{{{0, 0, 0, 1}, {5, 5, 0, 2}}, {{6, 6, 0, 3}, {7, 0, 0, 4}}}, {{{1, 1, 0, 0}, {2, 2, 0, -1}}}},
       "Measured Line String",
       {"MULTILINESTRING M ((0 0 1,5 5 2),(6 6 3,7 0 4))", "LINESTRING M (1 1 0,2 2 -1)"}},
      {"lines", gisShapeTypeArc, gisDimensionXY, 0,
       {{{{0, 0, 0, 0}, {0.125, 3.5, 0, 0}, {4, 3, 0, 0}}}}, "Line String",
       {"LINESTRING (0 0,0.125 3.5,4 3)"}},
      {"polygons", gisShapeTypePolygon, gisDimensionXY, 0, {{outer, hole}}, "Polygon",
       {"POLYGON ((-10 -10,-10 10,10 10,10 -10,-10 -10),(-2.5 -2.5,2.5 -2.5,2.5 2.5,-2.5 2.5,-2.5 "
        "-2.5))"}},
      {"polygons_zm", gisShapeTypePolygon, gisDimensionXYZM, 0, {{outer, hole}},
       "3D Measured Polygon",
       {"POLYGON ZM ((-10 -10 1 5,-10 10 2 6,10 10 3 7,10 -10 4 8,-10 -10 1 5),(-2.5 -2.5 9 1,2.5 "
        "-2.5 9 2,2.5 2.5 9 3,-2.5 2.5 9 4,-2.5 -2.5 9 1))"}},
  };
  const fs::path dir = shp_test::ScratchDir("ogr_built");
  for (const auto& kind : kinds) {
    SCOPED_TRACE(kind.name);
    const fs::path file = dir / (std::string(kind.name) + ".shp");
    const auto ogrSummary = [&] {
      return test_support::CommandOutput("ogrinfo -ro -so -al '" + file.string() + "' 2>&1");
    };
    {
      TGIS_LayerSHP layer;
      if (kind.epsg) layer.SetCSByEPSG(kind.epsg);
      layer.AddField("NAME", gisFieldTypeString, 12, 0);
      layer.Build(file.string(), {-1, -1, 1, 1}, kind.type, kind.dim);
      for (const char* ext : {".shp", ".shx", ".dbf"})
        EXPECT_TRUE(fs::exists(fs::path(file).replace_extension(ext))) << ext;
      EXPECT_EQ(fs::exists(fs::path(file).replace_extension(".prj")), kind.epsg != 0);
      const std::string empty = ogrSummary();
      EXPECT_NE(empty.find(std::string("Geometry: ") + kind.ogrType + "\n"), std::string::npos)
          << empty;
      EXPECT_NE(empty.find("Feature Count: 0\n"), std::string::npos) << empty;

      layer.Open();
      int number = 0;
      for (const std::vector<Part>& parts : kind.shapes) {
        // Of the layer's own dimension, which its file decides: a Z file's shapes carry M too.
        TGIS_Shape* shape = layer.CreateShape(kind.type);
        ASSERT_NE(shape, nullptr);
        shape->Lock(gisLockProjection);
        for (const Part& points : parts) {
          shape->AddPart();
          for (const TGIS_Point3D& point : points) shape->AddPoint3D(point);
        }
        shape->Unlock();
        shape->SetField("NAME", "shape " + std::to_string(++number));
      }
      layer.SaveData();
    }
    const std::string summary = ogrSummary();
    EXPECT_NE(summary.find(std::string("Geometry: ") + kind.ogrType + "\n"), std::string::npos)
        << summary;
    EXPECT_NE(summary.find("Feature Count: " + std::to_string(kind.wkt.size()) + "\n"),
              std::string::npos)
        << summary;
    if (kind.epsg) {
      EXPECT_NE(summary.find(kind.epsg == 4326 ? "WGS 84" : "UTM zone 31N"), std::string::npos)
          << summary;
    }
    const std::string all = test_support::CommandOutput(
        "ogrinfo -ro -q -al -geom=ISO_WKT '" + file.string() + "' 2>&1");
    for (std::size_t i = 0; i < kind.wkt.size(); ++i)
      EXPECT_NE(all.find("  NAME (String) = shape " + std::to_string(i + 1) + "\n  " +
                         kind.wkt[i] + "\n"),
                std::string::npos)
          << all;

    // Our reader gives what OGR gives.
    TGIS_LayerSHP reread;
    reread.SetPath(file.string());
    reread.Open();
    std::vector<std::string> ours;
    for (reread.CursorFirst(0, false, GisMakeMaxExtent(), "", nullptr, "", true);
         !reread.CursorEof(0); reread.CursorNext(0))
      ours.push_back(IsoWkt(*reread.CursorShape(0)));
    EXPECT_EQ(ours, kind.wkt);
  }
}
