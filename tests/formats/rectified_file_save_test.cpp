// A file layer with a rectification saved in place writes its shapes as stored: the
// rectification stays the layer's and applies once, when the saved file is read.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "formats/vector/dxf/layer_dxf.h"
#include "formats/vector/shp/layer_shp.h"
#include "shapes/shape.h"
#include "tests/formats/shp_test_support.h"
#include "tests/formats/trans_test_support.h"
#include "tests/vector/memory_layer.h"

namespace fs = std::filesystem;

namespace {

using vector_test::AddPath;
using vector_test::AddPoint;
using vector_test::MemoryLayer;

// X and Y of every point as stored.
std::vector<double> StoredPoints(TGIS_Shape& _shape) {
  // Under this lock GetPoint gives coordinates before the layer's rectification; the Unlock below
  // must pair with it.
  _shape.Lock(gisLockProjection);
  std::vector<double> points;
  for (int part = 0; part < _shape.GetNumParts(); ++part)
    for (int i = 0; i < _shape.GetPartSize(part); ++i) {
      const TGIS_Point p = _shape.GetPoint(part, i);
      // Parts are flattened into one run, so a line from (5, 5) to (6, 7) becomes {5, 5, 6, 7} and
      // part boundaries aren't compared.
      points.insert(points.end(), {p.X, p.Y});
    }
  _shape.Unlock();
  return points;
}

// Every shape's stored points, in the layer's order.
std::vector<std::vector<double>> StoredShapes(TGIS_LayerVector& _layer) {
  std::vector<std::vector<double>> shapes;
  auto loop = TGIS_LayerVectorEnumeratorFactory::GetEnumerator(
      _layer.Loop(GisMakeMaxExtent(), "", nullptr, "", true));
  while (loop->MoveNext()) shapes.push_back(StoredPoints(*loop->Current()));
  return shapes;
}

TEST(RectifiedFileSave, ALayerSavedInPlaceWritesItsShapesAsStored) {
  const struct {
    const char* name;
    std::function<std::unique_ptr<TGIS_LayerVector>()> make;
  } formats[] = {
      {"rectified.shp", [] { return std::make_unique<TGIS_LayerSHP>(); }},
      {"rectified.dxf", [] { return std::make_unique<TGIS_LayerDXF>(); }},
  };
  const fs::path dir = shp_test::ScratchDir("rectified_save");
  for (const auto& format : formats) {
    SCOPED_TRACE(format.name);
    const std::string path = (dir / format.name).string();
    MemoryLayer source;
    // For i = 2 the line runs from (2, 4) to (20, -2).
    for (const double i : {1.0, 2.0, 3.0})
      AddPath(source, gisShapeTypeArc, {{i, 2 * i}, {10 * i, -i}});
    {
      // The block destroys the writing layer before the file is opened again.
      const std::unique_ptr<TGIS_LayerVector> written = format.make();
      written->SetPath(path);
      written->ImportLayer(&source, GisMakeMaxExtent(), gisShapeTypeUnknown, "", false);
    }
    // Each call makes a new layer object with no rectification, so its points are those the file
    // holds.
    const auto open = [&] {
      std::unique_ptr<TGIS_LayerVector> layer = format.make();
      layer->SetPath(path);
      layer->Open();
      return layer;
    };
    // The baseline comes from the file, not from the source, so whatever the format does to
    // coordinates on the first write is already in it.
    std::vector<std::vector<double>> kept = StoredShapes(*open());
    ASSERT_EQ(kept.size(), 3u);

    {
      const std::unique_ptr<TGIS_LayerVector> layer = open();
      auto shift = std::make_unique<trans_test::ShiftTransform>();
      // The rectification has to be in force during the save, or the test couldn't tell stored
      // points from shifted ones.
      shift->SetActive(true);
      layer->SetTransform(std::move(shift));
      // Uid 2 is the second shape, index 1 in kept.
      layer->GetShape(2)->MakeEditable()->Delete();
      AddPath(*layer, gisShapeTypeArc, {{5, 5}, {6, 7}});
      ASSERT_TRUE(layer->MustSave());
      layer->SaveData();
    }
    // Expected now: {1, 2, 10, -1}, {3, 6, 30, -3}, then the added line last.
    kept.erase(kept.begin() + 1);
    kept.push_back({5, 5, 6, 7});
    // The comparison is exact, so a shift written into old or new shapes would fail it.
    EXPECT_EQ(StoredShapes(*open()), kept);
  }
}

}  // namespace
