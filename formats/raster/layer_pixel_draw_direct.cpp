// The drawing of a picture that lands on the chart without warping: every screen pixel shows the
// source pixel under its centre, as a nearest-neighbour warp of the same window would. The
// bands hold screen pixels and reach the device one to one.

#include <algorithm>
#include <memory>

#include "formats/raster/layer_pixel.h"
#include "formats/raster/pixel_arith.h"
#include "formats/raster/pixel_render_plan.h"
#include "viewer/viewer.h"

using raster::RoundEven;
using raster::SampledSpan;

bool TGIS_LayerPixel::DrawDirect(const TGIS_Extent& _extent) {
  const double zoom = FViewer->Zoom();
  const TGIS_Extent pe = ProjectedExtent();
  const double sx = scaleX;
  const double sy = -scaleY;
  if (!(sx > 0) || !(sy > 0) || baseCellWidth <= 0 || baseCellHeight <= 0) return false;
  // The screen pixels that may show the extent, a pixel more on each side: which of them show
  // the picture is decided by their centres.
  const TRect s = FViewer->MapToScreenRect(_extent);
  const int64_t across = int64_t{s.Right} - s.Left + 2;
  const int64_t down = int64_t{s.Bottom} - s.Top + 2;
  if (across <= 0 || down <= 0 || across > INT32_MAX || down > INT32_MAX) return false;
  const int32_t left = s.Left - 1;
  const int32_t top = s.Top - 1;
  const TGIS_Point corner =
      FViewer->ScreenToMapEx({static_cast<double>(left), static_cast<double>(top)});

  // A source that can deliver its picture reduced does so when the screen is coarser; centres
  // are then placed on the reduced picture.
  extZoom = SetFileScale((_extent.XMax - _extent.XMin) * zoom + (FAntialias ? 1 : 0),
                         (_extent.XMax - _extent.XMin) / sx);
  if (!(extZoom > 0)) return false;
  TGIS_BandSamples all;
  all.columns =
      raster::NearestDeliveredPixels(corner.X, 1 / zoom, pe.XMin, sx, static_cast<int32_t>(across),
                                     baseCellWidth, extZoom, RoundEven(baseCellWidth * extZoom));
  all.rows =
      raster::NearestDeliveredPixels(corner.Y, -1 / zoom, pe.YMax, -sy, static_cast<int32_t>(down),
                                     baseCellHeight, extZoom, RoundEven(baseCellHeight * extZoom));
  int32_t c0 = 0, c1 = 0, r0 = 0, r1 = 0;
  if (!SampledSpan(all.columns, c0, c1) || !SampledSpan(all.rows, r0, r1)) return false;
  all.left = all.columns[static_cast<size_t>(c0)];
  all.width = all.columns[static_cast<size_t>(c1)] - all.left + 1;
  all.columns.erase(all.columns.begin() + c1 + 1, all.columns.end());
  all.columns.erase(all.columns.begin(), all.columns.begin() + c0);
  for (int32_t& column : all.columns) column -= all.left;
  const auto columns = static_cast<int32_t>(all.columns.size());

  // The painted screen rectangle, cut into bands as the band size allows.
  workDestRect = {left + c0, top + r0, left + c1, top + r1};
  workSrcRect = workDestRect;
  PrepareBandCount();
  PrepareShadowSize(_extent, all.width);
  const int32_t rowCount = r1 - r0 + 1;
  const int32_t bandRows = (rowCount + rowsNr - 1) / rowsNr;
  const std::unique_ptr<TGIS_PixelBuffer> band =
      TryBandBuffer(columns, bandRows, isPartialTransparent);
  if (!band) return false;
  std::unique_ptr<TGIS_PixelBuffer> mask;

  bool drawn = false;
  bool interrupted = false;
  for (int32_t first = r0; first <= r1 && !interrupted; first += bandRows) {
    const int32_t last = std::min(first + bandRows - 1, r1);
    TGIS_BandSamples samples;
    samples.rows.assign(all.rows.begin() + first, all.rows.begin() + last + 1);
    samples.columns = all.columns;
    samples.left = all.left;
    samples.width = all.width;
    TGIS_DrawBand b;
    b.D = {workDestRect.Left, top + first, workDestRect.Right, top + last};
    b.R = {all.left, samples.rows.front(), all.left + all.width - 1, samples.rows.back()};
    b.srcCols = columns;
    b.srcRows = last - first + 1;
    infoHeader.Height = b.srcRows;
    infoHeader.Width = b.srcCols;
    partSrcRect = b.R;
    StartAreaRead(b.R);
    const auto fill = [&](TGIS_DrawBand& _b) { return ReadBandWhenReady(*band, _b.R, samples); };
    if (!DrawBandUntilWhole(*band, mask, b, false, fill, interrupted, drawn)) return drawn;
  }
  if (isFromNet) Dormant();
  return drawn;
}
