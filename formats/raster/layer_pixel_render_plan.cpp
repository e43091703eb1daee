// The plan both direct renderers (into a bitmap and into a grid) follow: each cell takes the
// source pixel under its centre, as a nearest-neighbour warp of the same window does.

#include <cmath>
#include <vector>

#include "formats/raster/layer_pixel.h"
#include "formats/raster/pixel_arith.h"
#include "formats/raster/pixel_render_plan.h"

bool TGIS_LayerPixel::PlanNearestPixels(const TGIS_Extent& _extent, int32_t _width,
                                        int32_t _height, NearestPixelPlan& _plan, double _turn) {
  const double dx = (_extent.XMax - _extent.XMin) / _width;
  const double dy = (_extent.YMax - _extent.YMin) / _height;
  const double sx = (FExtent.XMax - FExtent.XMin) / baseCellWidth;
  const double sy = (FExtent.YMax - FExtent.YMin) / baseCellHeight;
  const auto usable = [](double _size) { return std::isfinite(_size) && _size > 0; };
  if (baseCellWidth <= 0 || baseCellHeight <= 0 || !usable(dx) || !usable(dy) || !usable(sx) ||
      !usable(sy))
    return false;

  _plan.columns = raster::NearestSourcePixelsOfWindow(
      _extent.XMin, _extent.XMax, _width, FExtent.XMin, FExtent.XMax, baseCellWidth, _turn);
  // A turned plan serves only the columns the picture misses where it stands.
  std::vector<int32_t> unturned;
  const auto keepMissed = [&](std::vector<int32_t>& _columns) {
    for (size_t i = 0; i < _columns.size() && i < unturned.size(); ++i)
      if (unturned[i] >= 0) _columns[i] = -1;
  };
  if (_turn != 0) {
    unturned = raster::NearestSourcePixelsOfWindow(_extent.XMin, _extent.XMax, _width,
                                                   FExtent.XMin, FExtent.XMax, baseCellWidth);
    keepMissed(_plan.columns);
  }
  if (!raster::SampledSpan(_plan.columns, _plan.c0, _plan.c1)) return false;
  // A source that can deliver its picture reduced does so when the destination is coarser; the
  // centres are then placed on the reduced picture.
  const double z =
      SetFileScale(_plan.c1 - _plan.c0 + 1, _plan.columns[static_cast<size_t>(_plan.c1)] -
                                                _plan.columns[static_cast<size_t>(_plan.c0)] + 1);
  Alive();
  if (!(z > 0)) return false;
  _plan.zoom = z;
  if (z != 1) {
    _plan.columns =
        raster::NearestDeliveredPixels(_extent.XMin, dx, FExtent.XMin, sx, _width, baseCellWidth,
                                       z, raster::RoundEven(baseCellWidth * z), _turn);
    keepMissed(_plan.columns);
  }
  _plan.rows =
      z == 1 ? raster::NearestSourcePixelsOfWindow(_extent.YMax, _extent.YMin, _height,
                                                   FExtent.YMax, FExtent.YMin, baseCellHeight)
             : raster::NearestDeliveredPixels(_extent.YMax, -dy, FExtent.YMax, -sy, _height,
                                              baseCellHeight, z,
                                              raster::RoundEven(baseCellHeight * z));
  return raster::SampledSpan(_plan.rows, _plan.r0, _plan.r1);
}
