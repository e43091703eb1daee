// A public elevation grid (heights 141-547 m, no-data -32768 around them) drawn on a chart in its
// own system and reprojected: no-data cells are never painted, and the colours span the heights.
#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "crs/coordinate_system.h"
#include "crs/cs_factory.h"
#include "drawing/gdiplus_device.h"
#include "drawing/gis_bitmap.h"
#include "formats/raster/layer_pixel.h"
#include "formats/raster/raster_layers.h"
#include "styling/params_pixel.h"
#include "styling/params_section_pixel.h"
#include "tests/support/shared_testdata.h"
#include "viewer/layers/layer_registry.h"
#include "viewer/viewer.h"

namespace {

constexpr int kWidth = 400;
constexpr int kHeight = 300;

// A viewer drawing on an off-screen white bitmap.
class PictureViewer : public TGIS_Viewer {
 public:
  PictureViewer() {
    SetWindowClientSize({kWidth, kHeight});
    bitmap = std::make_unique<TBitmap>(kWidth, kHeight);
    device = std::make_unique<TGIS_GDIPlus>(bitmap.get());
    device->AssignCanvas();
  }
  ~PictureViewer() override { device->ReleaseCanvas(true); }
  TGIS_GDI* Canvas() const override { return device.get(); }

  QImage Picture() {
    bitmap->Pixels()->fill(Qt::white);
    Draw();
    return *bitmap->Pixels();
  }

  std::unique_ptr<TBitmap> bitmap;
  std::unique_ptr<TGIS_GDI> device;
};

TEST(GridNoDataPaint, NoDataStaysUnpaintedAndColoursSpanTheHeights) {
  const std::filesystem::path folder = SharedTestDataFolder("gis/tif");
  CORVAXA_NEED_SAMPLES(folder, "shared/testdata/gis/tif");
  formats::RegisterRasterLayers();
  TGIS_CSCoordinateSystem* wgs84 = TGIS_CSFactory::ByEPSG(4326);
  const struct {
    int chart;
    bool shaded;
  } cases[] = {{4326, false}, {4326, true}, {3857, false}, {3857, true}};
  for (const auto& [chart, shaded] : cases) {
    SCOPED_TRACE(std::to_string(chart) + (shaded ? " shaded" : ""));
    PictureViewer viewer;
    auto* grid = static_cast<TGIS_LayerPixel*>(
        viewer.Add(GisCreateLayerOrRaise("elev", (folder / "elev.tif").string())));
    grid->GetParams().Pixel().SetGridShadow(shaded);
    // Grids are shaded on full paints only, as the chart window paints.
    viewer.SetFullPaint(shaded);
    viewer.SetCSByEPSG(chart);
    viewer.FullExtent();
    const QImage picture = viewer.Picture();

    const TGIS_Extent cells = grid->Extent();
    const int columns = grid->BitWidth();
    const int rows = grid->BitHeight();
    const double cellWidth = (cells.XMax - cells.XMin) / columns;
    const double cellHeight = (cells.YMax - cells.YMin) / rows;
    // Every cell's height read once (no value for no-data): each is asked about many times.
    std::vector<std::optional<double>> cellHeights(static_cast<std::size_t>(columns) * rows);
    for (int row = 0; row < rows; ++row)
      for (int column = 0; column < columns; ++column) {
        TGIS_DoubleArray value(1);
        if (grid->GetPixelValues(TPoint{column, row}, value))
          cellHeights[static_cast<std::size_t>(row) * columns + column] = value[0];
      }
    const auto heightAt = [&](int column, int row) -> std::optional<double> {
      if (column < 0 || row < 0 || column >= columns || row >= rows) return std::nullopt;
      return cellHeights[static_cast<std::size_t>(row) * columns + column];
    };
    // Whether the cell holds a height: nothing outside the grid.
    const auto height = [&](int column, int row) { return heightAt(column, row).has_value(); };
    int noDataPainted = 0, heightsUnpainted = 0, noDataSeen = 0, heightsSeen = 0;
    // The grey of each pixel over a height, with that height.
    std::vector<std::pair<double, int>> greys;
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        const TGIS_Point map = viewer.ScreenToMap(TPoint{x, y});
        const TGIS_Point3D degrees = viewer.CS()->ToCS3D(wgs84, {map.X, map.Y, 0, 0});
        const int column = static_cast<int>(std::floor((degrees.X - cells.XMin) / cellWidth));
        const int row = static_cast<int>(std::floor((cells.YMax - degrees.Y) / cellHeight));
        if (column < 0 || row < 0 || column >= columns || row >= rows) continue;
        // Only cells whose neighbours are alike: resampling may take a neighbour's value.
        int alike = 0;
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx) alike += height(column + dx, row + dy) ? 1 : 0;
        const QRgb pixel = picture.pixel(x, y);
        const bool white = (pixel & 0xFFFFFFu) == 0xFFFFFFu;
        if (alike == 0) {
          ++noDataSeen;
          noDataPainted += white ? 0 : 1;
        } else if (alike == 9) {
          ++heightsSeen;
          heightsUnpainted += white ? 1 : 0;
          greys.emplace_back(*heightAt(column, row), qGray(pixel));
        }
      }
    }
    ASSERT_GT(noDataSeen, 1000);
    ASSERT_GT(heightsSeen, 10000);
    EXPECT_EQ(noDataPainted, 0);
    EXPECT_EQ(heightsUnpainted, 0);
    // The colours follow the heights: the highest fifth is drawn far lighter than the lowest,
    // not one grey shaded by the slope alone.
    std::sort(greys.begin(), greys.end());
    const std::size_t fifth = greys.size() / 5;
    double low = 0, high = 0;
    for (std::size_t i = 0; i < fifth; ++i) {
      low += greys[i].second;
      high += greys[greys.size() - 1 - i].second;
    }
    EXPECT_GT((high - low) / fifth, 64.0) << low / fifth << " " << high / fifth;
  }
}

}  // namespace
