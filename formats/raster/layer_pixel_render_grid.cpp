// The direct renderer into a grid: values of a grid layer stepped by nearest neighbour (rows)
// and resampled per row, or, for a picture, its colours rendered into a bitmap and turned into
// grey values.

#include <algorithm>
#include <limits>
#include <memory>

#include "formats/raster/layer_pixel.h"
#include "formats/raster/pixel_arith.h"
#include "formats/raster/pixel_render_plan.h"
#include "styling/params_pixel.h"
#include "styling/params_section_pixel.h"

using raster::RoundEven;
using raster::Trunc;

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

bool TGIS_LayerPixel::RenderToGrid(const TGIS_Extent& _extent, TGIS_GridArray& _grid) {
  if (_grid.empty() || _grid[0].empty()) return false;
  if (_grid.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max()) ||
      _grid[0].size() > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
    return false;
  if (!raster::IsProperExtent(_extent) || !raster::ExtentsTouch(_extent, FExtent) ||
      FCellWidth == 0 || FCellHeight == 0)
    return false;
  const auto rows = static_cast<int32_t>(_grid.size());
  const auto cols = static_cast<int32_t>(_grid[0].size());

  if (!FIsGridImage) {
    // Colours become grey values. The bitmap starts black, and the renderer never paints black
    // (black arrives as (1, 1, 1)), so a black pixel was not painted: its cell stays as it was.
    TGIS_PixelBuffer colours(cols, rows);
    RenderToBitmap(_extent, colours);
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
        }
      }
    }
    return true;
  }

  Alive();
  raster::DirectRenderPlan g;
  if (!g.Plan(_extent, FExtent, cols, rows, baseCellWidth, baseCellHeight)) return false;
  if (g.dstCol > cols - 1 || g.dstRow > rows - 1) return false;

  int32_t nDstCols = RoundEven((g.cx1 - g.cx0) / g.dx);
  // Every source column the extent touches, the partly covered last one too (it is cut to the
  // picture below).
  int32_t nSrcCols = std::max(Trunc(g.cx1 / g.sx) - Trunc(g.cx0 / g.sx) + 1, 1);
  int32_t nSrcRows = RoundEven((g.cy1 - g.cy0) / g.sy);

  const double z = SetFileScale(nDstCols, nSrcCols);
  Alive();
  int32_t lastRow = baseCellHeight - 1;
  if (z < 1) {
    g.ReduceSource(z, nSrcCols, nSrcRows);
    lastRow = RoundEven(baseCellHeight * z) - 1;
  }

  int32_t nDstRows = RoundEven((g.cy1 - g.cy0) / g.dy);
  nDstCols = nDstCols == 0 ? 1 : std::min(nDstCols, cols - g.dstCol);
  nDstRows = nDstRows == 0 ? 1 : std::min(nDstRows, rows - g.dstRow);

  double yacc = raster::AccumulatorStart(g.ky, g.yph, g.srcRow);
  int32_t j = g.srcRow;
  int32_t r = g.dstRow;

  TGIS_ParamsPixel& pixel = GetParams().Pixel();
  std::unique_ptr<GridBandRestorer> bandRestorer;
  if (FBandsCount > 3) {
    bandRestorer = std::make_unique<GridBandRestorer>(pixel);
    pixel.SetGridBand(FGridBand);
    PrepareBands();
  }
  const ZoomReset zoomReset(extZoom);

  TGIS_SingleArray values(static_cast<size_t>(std::max(baseCellWidth, 1)));
  partSrcRect = {g.srcCol, g.srcRow, g.srcCol + nDstCols - 1, g.srcRow + nDstRows - 1};
  StartAreaRead(partSrcRect);
  if (static_cast<int64_t>(g.srcCol) + nSrcCols > baseCellWidth)
    nSrcCols = std::max(baseCellWidth - g.srcCol, 1);
  const double xacc0 = raster::AccumulatorStart(g.kx, g.xph, g.srcCol);
  const int32_t perRow = RoundEven(nSrcCols * (z == 1 ? extZoom : 1.0));

  if (nSrcRows > nDstRows && j > 0 && j < baseCellHeight - 1) ++j;

  for (int32_t i = 0; i < nDstRows;) {
    if (yacc >= 1) {
      WaitForSourceArea();
      if (ReadGridValues(values, j, g.srcCol, nSrcCols) == 0) return false;
    }
    while (yacc >= 1) {
      TGIS_SingleArray& target = _grid[static_cast<size_t>(r)];
      ResampleGridRow(values, 0, perRow, target, g.dstCol, nDstCols, g.kx, xacc0);
      const int64_t end =
          std::min<int64_t>(static_cast<int64_t>(g.dstCol) + nDstCols, target.size());
      for (int64_t c = g.dstCol; c < end; ++c)
        if (target[static_cast<size_t>(c)] == FNoDataValue)
          target[static_cast<size_t>(c)] = kNoData;
      if (r < rows - 1) ++r;
      yacc -= 1;
      ++i;
    }
    yacc += g.ky;
    if (j < lastRow) ++j;
  }
  return true;
}
