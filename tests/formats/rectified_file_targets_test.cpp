// Shapefile and DXF layers with a rectification: what reaches them from another layer is written
// through the inverse of their rectification, so that it is drawn where it came from; what comes
// from their own file (another layer object on it, a drawing's sub-layers) is written as stored;
// a drawing's sub-layers rectify as the drawing does. OGR reads what was written.
#include <gtest/gtest.h>

#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "formats/raster/transform_gcp.h"
#include "formats/vector/dxf/layer_dxf.h"
#include "formats/vector/shp/layer_shp.h"
#include "shapes/shape.h"
#include "tests/formats/dxf_test_files.h"
#include "tests/formats/shp_test_support.h"
#include "tests/support/command_output.h"
#include "tests/vector/memory_layer.h"
#include "tests/vector/shift_scale_rectification.h"

namespace fs = std::filesystem;

namespace {

using Line = std::vector<TGIS_Point>;
using Lines = std::vector<Line>;

const vector_test::ShiftScaleRectification kRect{2, 0.5, 100, -50};
// Two lines where they are drawn under kRect; their stored points are short decimals too.
const Lines kDrawn{{{1, 2}, {-30, 64}}, {{8, -4}, {16.5, 3}, {20, 10}}};

Lines ThroughInverse(const Lines& _lines) {
  Lines result = _lines;
  for (Line& line : result)
    for (TGIS_Point& p : line) p = GisPoint3DTo2D(kRect.Inverse(GisPointTo3D(p)));
  return result;
}

// A second-order rectification: its inverse is a fit of its own, not the exact inverse of the
// forward map, so a point taken there and back moves.
std::unique_ptr<TGIS_TransformPolynomial> Bending() {
  auto bending = std::make_unique<TGIS_TransformPolynomial>();
  const TGIS_Point sources[] = {{0, 0}, {40, 0}, {0, 40}, {40, 40}, {20, 0}, {0, 20}};
  int uid = 0;
  for (const TGIS_Point& s : sources)
    bending->AddPoint(s, {s.X + 0.01 * s.X * s.X + 3, s.Y + 0.02 * s.X * s.Y - 7}, ++uid);
  EXPECT_TRUE(bending->Prepare(gisPolynomialOrderSecond));
  bending->SetActive(true);
  return bending;
}

// Lines stored away from the control points of Bending.
const Lines kStored{{{5, 7}, {33, 12}}, {{17, 29}, {8, 3}, {26.5, 18}}};

void AddLine(TGIS_LayerVector& _layer, const Line& _line) {
  TGIS_Shape* shape = _layer.CreateShape(gisShapeTypeArc);
  shape->Lock(gisLockProjection);
  shape->AddPart();
  for (const TGIS_Point& p : _line) shape->AddPoint(p);
  shape->Unlock();
}

// Every line of the layer as it is read (rectified), or as stored.
Lines LayerLines(TGIS_LayerVector& _layer, bool _stored) {
  Lines lines;
  auto loop = TGIS_LayerVectorEnumeratorFactory::GetEnumerator(
      _layer.Loop(GisMakeMaxExtent(), "", nullptr, "", true));
  while (loop->MoveNext()) {
    TGIS_Shape& shape = *loop->Current();
    if (_stored) shape.Lock(gisLockProjection);
    Line line;
    for (int part = 0; part < shape.GetNumParts(); ++part)
      for (int i = 0; i < shape.GetPartSize(part); ++i) line.push_back(shape.GetPoint(part, i));
    if (_stored) shape.Unlock();
    lines.push_back(line);
  }
  return lines;
}

// The lines as OGR reads the file; none when GDAL's Python module is missing.
std::optional<Lines> OgrLines(const std::string& _path) {
  const std::string out =
      test_support::CommandOutput(std::string("/usr/bin/python3 ") + CORVAXA_SOURCE_DIR +
                                  "/tests/formats/ogr_points.py '" + _path + "' 2>&1");
  if (out.find("not installed") != std::string::npos) return std::nullopt;
  Lines lines;
  std::istringstream rows(out);
  for (std::string row; std::getline(rows, row);) {
    Line line;
    std::istringstream points(row);
    for (std::string point; std::getline(points, point, ',');) {
      // Read whatever the locale: OGR's text has decimal points.
      double x = 0, y = 0;
      const char* const last = point.data() + point.size();
      const auto first = std::from_chars(point.data(), last, x);
      const char* at = first.ptr;
      while (at < last && *at == ' ') ++at;
      const auto second = std::from_chars(at, last, y);
      EXPECT_TRUE(first.ec == std::errc() && second.ec == std::errc() && second.ptr == last) << row;
      line.push_back({x, y});
    }
    lines.push_back(line);
  }
  return lines;
}

void ExpectLines(const Lines& _got, const Lines& _expected) {
  ASSERT_EQ(_got.size(), _expected.size());
  for (std::size_t i = 0; i < _got.size(); ++i) {
    ASSERT_EQ(_got[i].size(), _expected[i].size()) << i;
    for (std::size_t k = 0; k < _got[i].size(); ++k) {
      EXPECT_EQ(_got[i][k].X, _expected[i][k].X) << i << " " << k;
      EXPECT_EQ(_got[i][k].Y, _expected[i][k].Y) << i << " " << k;
    }
  }
}

void ExpectFileLines(const std::string& _path, const Lines& _expected) {
  const std::optional<Lines> read = OgrLines(_path);
  if (!read) GTEST_SKIP() << "GDAL's Python module is not installed";
  ExpectLines(*read, _expected);
}

struct Format {
  const char* name;
  std::function<std::unique_ptr<TGIS_LayerVector>()> make;
};

const Format kFormats[] = {
    {"lines.shp", [] { return std::make_unique<TGIS_LayerSHP>(); }},
    {"lines.dxf", [] { return std::make_unique<TGIS_LayerDXF>(); }},
};

std::unique_ptr<TGIS_LayerVector> Open(const Format& _format, const std::string& _path) {
  std::unique_ptr<TGIS_LayerVector> layer = _format.make();
  layer->SetPath(_path);
  layer->Open();
  return layer;
}

// The lines written into a new file by a layer without rectification.
void WriteFile(const Format& _format, const std::string& _path, const Lines& _lines) {
  vector_test::MemoryLayer source;
  for (const Line& line : _lines) AddLine(source, line);
  const std::unique_ptr<TGIS_LayerVector> written = _format.make();
  written->SetPath(_path);
  written->ImportLayer(&source, GisMakeMaxExtent(), gisShapeTypeUnknown, "", false);
}

TEST(RectifiedFileTargets, AnotherLayersShapesAreWrittenThroughTheInverse) {
  const fs::path dir = shp_test::ScratchDir("rectified_targets");
  const struct {
    const char* name;
    const Format& format;
    bool merge;
  } roads[] = {
      {"shapefile import", kFormats[0], false},
      {"shapefile merge", kFormats[0], true},
      {"drawing import", kFormats[1], false},
  };
  // A merge appends to a file that holds a line already, drawn from (0, 0) to (4, 4).
  const Lines held = ThroughInverse({{{0, 0}, {4, 4}}});
  for (const auto& road : roads) {
    SCOPED_TRACE(road.name);
    const std::string path = (dir / (std::string(road.name) + "_" + road.format.name)).string();
    vector_test::MemoryLayer source;
    for (const Line& line : kDrawn) AddLine(source, line);
    Lines drawn = kDrawn;
    if (road.merge) {
      WriteFile(road.format, path, held);
      drawn.insert(drawn.begin(), {{0, 0}, {4, 4}});
    }
    {
      const std::unique_ptr<TGIS_LayerVector> target =
          road.merge ? Open(road.format, path) : road.format.make();
      if (!road.merge) target->SetPath(path);
      target->SetTransform(std::make_unique<vector_test::ShiftScaleRectification>(kRect));
      if (road.merge)
        target->MergeLayer(&source, GisMakeMaxExtent(), gisShapeTypeUnknown, "", false, false);
      else
        target->ImportLayer(&source, GisMakeMaxExtent(), gisShapeTypeUnknown, "", false);
      ExpectLines(LayerLines(*target, false), drawn);
    }
    ExpectFileLines(path, ThroughInverse(drawn));
    const std::unique_ptr<TGIS_LayerVector> reopened = Open(road.format, path);
    reopened->SetTransform(std::make_unique<vector_test::ShiftScaleRectification>(kRect));
    ExpectLines(LayerLines(*reopened, false), drawn);
  }
}

TEST(RectifiedFileTargets, AnotherLayerObjectOnTheSameFileWritesItsShapesAsStored) {
  const fs::path dir = shp_test::ScratchDir("rectified_same_file");
  for (const Format& format : kFormats) {
    SCOPED_TRACE(format.name);
    const std::string path = (dir / format.name).string();
    WriteFile(format, path, kStored);
    {
      const std::unique_ptr<TGIS_LayerVector> first = Open(format, path);
      first->SetTransform(Bending());
      const std::unique_ptr<TGIS_LayerVector> second = Open(format, path);
      second->SetTransform(Bending());
      second->ImportLayer(first.get(), GisMakeMaxExtent(), gisShapeTypeUnknown, "", false);
      ExpectLines(LayerLines(*second, true), kStored);
    }
    ExpectFileLines(path, kStored);
  }
}

TEST(RectifiedFileTargets, ADrawingsSubLayersRectifyAsTheDrawingAndItsSavesKeepTheStoredPoints) {
  // clang-format off
  const dxf_test::Groups lines{
      {0, "LINE"}, {8, "Quay"}, {10, "5"}, {20, "7"}, {11, "33"}, {21, "12"},
      {0, "LINE"}, {8, "Marks"}, {10, "17"}, {20, "29"}, {11, "8"}, {21, "3"}};
  // clang-format on
  const std::string path =
      dxf_test::Save(dxf_test::Ascii(dxf_test::Drawing(lines)), "rectified_sub_layers");
  const Lines stored{{{5, 7}, {33, 12}}, {{17, 29}, {8, 3}}};
  const std::unique_ptr<TGIS_LayerVector> drawing = Open(kFormats[1], path);
  drawing->SetTransform(Bending());
  TGIS_Transform& bending = *drawing->Transform();
  Lines drawn = stored;
  for (Line& line : drawn)
    for (TGIS_Point& p : line) p = bending.Transform(p);

  ASSERT_EQ(drawing->Items().size(), 2u);
  for (const auto& item : drawing->Items()) {
    ASSERT_NE(item->Layer(), drawing.get());
    EXPECT_EQ(item->Layer()->ParentLayer(), drawing.get());
  }
  ExpectLines(LayerLines(*drawing, false), drawn);
  // Another layer takes the shapes rectified once.
  vector_test::MemoryLayer copied;
  copied.ImportLayer(drawing.get(), GisMakeMaxExtent(), gisShapeTypeUnknown, "", false);
  ExpectLines(LayerLines(copied, true), drawn);
  // A copy within the drawing keeps its stored points, and so does the save.
  drawing->AddShape(drawing->Items()[0].get(), true);
  drawing->SaveData();
  const Lines saved{stored[0], stored[1], stored[0]};
  ExpectLines(LayerLines(*drawing, true), saved);
  ExpectFileLines(path, saved);
}

}  // namespace
