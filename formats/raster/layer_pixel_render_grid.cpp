// The direct renderer into a grid: each cell of a grid layer's rendering takes the value under
// its centre (nearest neighbour, reduced or enlarged alike), or, for a picture, its colours are
// rendered into a bitmap and turned into grey values.

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "formats/raster/layer_pixel.h"
#include "formats/raster/pixel_render_plan.h"
#include "styling/params_pixel.h"
#include "styling/params_section_pixel.h"

namespace {

constexpr float kNoData = -99999.0f;

// Puts back the pixel parameters' grid band that a multi-band rendering replaced, also when
// the rendering leaves early or an exception passes.
class GridBandRestorer {
 public:
  explicit GridBandRestorer(TGIS_ParamsPixel& _pixel) : pixel(_pixel), saved(_pixel.GridBand()) {}
  ~GridBandRestorer() { pixel.SetGridBand(saved); }
  GridBandRestorer(const GridBandRestorer&) = delete;
  GridBandRestorer& operator=(const GridBandRestorer&) = delete;

 private:
  TGIS_ParamsPixel& pixel;
  int32_t saved;
};

// Sets the layer's zoom of value reads back to 1 when the rendering ends.
class ZoomReset {
 public:
  explicit ZoomReset(double& _zoom) : zoom(_zoom) {}
  ~ZoomReset() { zoom = 1; }
  ZoomReset(const ZoomReset&) = delete;
  ZoomReset& operator=(const ZoomReset&) = delete;

 private:
  double& zoom;
};

}  // namespace

bool TGIS_LayerPixel::RenderToGrid(const TGIS_Extent& _extent, TGIS_GridArray& _grid,
                                   double _turn) {
  if (_grid.empty() || _grid[0].empty()) return false;
  if (_grid.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max()) ||
      _grid[0].size() > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
    return false;
  const TGIS_Extent turned{_extent.XMin + _turn, _extent.YMin, _extent.XMax + _turn,
                           _extent.YMax};
  if (!raster::IsProperExtent(_extent) || !raster::ExtentsTouch(turned, FExtent) ||
      FCellWidth == 0 || FCellHeight == 0)
    return false;
  const auto rows = static_cast<int32_t>(_grid.size());
  const auto cols = static_cast<int32_t>(_grid[0].size());

  if (!FIsGridImage) {
    // Colours become grey values. The bitmap starts black, and the renderer never paints black
    // (black arrives as (1, 1, 1)), so a black pixel was not painted: its cell stays as it was.
    TGIS_PixelBuffer colours(cols, rows);
    RenderToBitmap(_extent, colours, _turn);
    bool valued = false;
    for (int32_t i = 0; i < rows; ++i) {
      TGIS_SingleArray& row = _grid[static_cast<size_t>(i)];
      const int32_t n = std::min<int64_t>(cols, static_cast<int64_t>(row.size()));
      const uint8_t* p = colours.Row(i);
      for (int32_t c = 0; c < n; ++c, p += 3) {
        const TGIS_PixelBGR pixel{p[0], p[1], p[2]};
        float& cell = row[static_cast<size_t>(c)];
        if (pixel == TGIS_PixelBGR{0, 0, 0}) continue;
        if (IsTransparent(pixel)) {
          if (cell == FNoDataValue) cell = kNoData;
        } else {
          cell = static_cast<float>(0.35 * pixel.R + 0.45 * pixel.G + 0.2 * pixel.B);
          valued = true;
        }
      }
    }
    return valued;
  }

  Alive();
  // Each cell takes the value under its centre, whether the grid is coarser or finer than the
  // source.
  NearestPixelPlan plan;
  if (!PlanNearestPixels(_extent, cols, rows, plan, _turn)) return false;
  const std::vector<int32_t>& columns = plan.columns;
  const std::vector<int32_t>& sourceRows = plan.rows;
  const int32_t c0 = plan.c0, c1 = plan.c1, r0 = plan.r0, r1 = plan.r1;
  const int32_t srcCol = columns[static_cast<size_t>(c0)];
  const int32_t readCols = columns[static_cast<size_t>(c1)] - srcCol + 1;

  TGIS_ParamsPixel& pixel = GetParams().Pixel();
  std::unique_ptr<GridBandRestorer> bandRestorer;
  if (FBandsCount > 3) {
    bandRestorer = std::make_unique<GridBandRestorer>(pixel);
    pixel.SetGridBand(FGridBand);
    PrepareBands();
  }
  const ZoomReset zoomReset(extZoom);

  TGIS_SingleArray values(static_cast<size_t>(readCols));
  partSrcRect = {srcCol, sourceRows[static_cast<size_t>(r0)], srcCol + readCols - 1,
                 sourceRows[static_cast<size_t>(r1)]};
  StartAreaRead(partSrcRect);
  bool valued = false;
  int32_t lineRow = -1;
  for (int32_t k = r0; k <= r1; ++k) {
    // Each source row is read once, for the run of grid rows it gives.
    const int32_t j = sourceRows[static_cast<size_t>(k)];
    if (j != lineRow) {
      lineRow = j;
      WaitForSourceArea();
      std::fill(values.begin(), values.end(), FNoDataValue);
      if (ReadGridValues(values, j, srcCol, readCols) == 0) return false;
    }
    TGIS_SingleArray& target = _grid[static_cast<size_t>(k)];
    const int32_t last = std::min<int64_t>(c1, static_cast<int64_t>(target.size()) - 1);
    for (int32_t c = c0; c <= last; ++c) {
      float& cell = target[static_cast<size_t>(c)];
      const float v = values[static_cast<size_t>(columns[static_cast<size_t>(c)] - srcCol)];
      // A value without data (the layer's no-data value or NaN) leaves the cell as it was; a
      // cell left holding the layer's own no-data value gets the grid's.
      if (v != FNoDataValue && !std::isnan(v)) {
        cell = v;
        valued = true;
      }
      if (cell == FNoDataValue) cell = kNoData;
    }
  }
  return valued;
}
