// How far a warped request reduces the source: the outline of the output window, taken back
// through the full conversion into source pixels, against the cells that cover it.

#include <algorithm>
#include <cmath>
#include <limits>

#include "formats/raster/longitude_turn.h"
#include "formats/raster/reduction_kernel.h"
#include "formats/raster/trans_class.h"

TGIS_Point T_TransClass::SourcePlane(const TGIS_Point& _output) {
  TGIS_Point p = player.Unproject(_output);
  // A longitude is read within half a turn of the picture's middle: a window reaching past the
  // 180th meridian beside a picture that ends there then measures what it covers, rather than
  // the whole way round to the picture's other side.
  const TGIS_Extent& e = player.Extent();
  p.X = raster::NearestTurn(p.X, (e.XMin + e.XMax) / 2, raster::LongitudeTurn(player.CS()));
  return baseRotation ? player.MapToPlane(p) : p;
}

TGIS_Point T_TransClass::ReductionScales(const TGIS_Extent& _extent, int32_t _width,
                                         int32_t _height) {
  const TGIS_Extent& e = player.Extent();
  const double columns = player.baseCellWidth, rows = player.baseCellHeight;
  // 21 points along each side: enough to follow a side that bends in the source, as few as the
  // window's measure needs.
  constexpr int kSteps = 20;
  double lowX = std::numeric_limits<double>::infinity(), highX = -lowX;
  double lowY = lowX, highY = -lowX;
  const auto take = [&](double _x, double _y) {
    const TGIS_Point p = SourcePlane({_x, _y});
    const double column = (p.X - e.XMin) / (e.XMax - e.XMin) * columns;
    const double row = (e.YMax - p.Y) / (e.YMax - e.YMin) * rows;
    // A point the conversion could not place tells nothing of the window.
    if (!(std::abs(column) <= 1e30) || !(std::abs(row) <= 1e30)) return;
    lowX = std::min(lowX, column);
    highX = std::max(highX, column);
    lowY = std::min(lowY, row);
    highY = std::max(highY, row);
  };
  const double w = _extent.XMax - _extent.XMin, h = _extent.YMax - _extent.YMin;
  for (int k = 0; k <= kSteps; ++k) {
    const double f = static_cast<double>(k) / kSteps;
    take(_extent.XMin + f * w, _extent.YMax);
    take(_extent.XMin + f * w, _extent.YMin);
    take(_extent.XMin, _extent.YMax - f * h);
    take(_extent.XMax, _extent.YMax - f * h);
  }
  if (!(lowX <= highX)) return {1, 1};
  return raster::ReductionScales(raster::ReductionScale(_width, lowX, highX, player.baseCellWidth),
                                 raster::ReductionScale(_height, lowY, highY, player.baseCellHeight),
                                 _width / (highX - lowX));
}
