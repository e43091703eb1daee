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
  // A picture round the whole world has no edge east or west: a window across its seam (0 to
  // 360, crossing longitude 0) covers only the pixels on either side of it, not the whole way
  // round between them. Its outline is then followed unbroken, each longitude within half a turn
  // of the one before.
  const double turn = raster::LongitudeTurn(player.CS());
  const bool roundWorld = !baseRotation && turn > 0 && e.XMax - e.XMin >= turn * (1 - 1e-9);
  // 21 points along each side: enough to follow a side that bends in the source, as few as the
  // window's measure needs.
  constexpr int kSteps = 20;
  constexpr double kInf = std::numeric_limits<double>::infinity();
  double lowX = kInf, highX = -kInf, lowY = kInf, highY = -kInf;
  double lowLon = kInf, highLon = -kInf, lastLon = std::numeric_limits<double>::quiet_NaN();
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
    if (!roundWorld) return;
    lastLon = std::isnan(lastLon) ? p.X : raster::NearestTurn(p.X, lastLon, turn);
    lowLon = std::min(lowLon, lastLon);
    highLon = std::max(highLon, lastLon);
  };
  // The outline in order round the window, so that each point lies beside the one before.
  const double w = _extent.XMax - _extent.XMin, h = _extent.YMax - _extent.YMin;
  const auto at = [](int _k) { return static_cast<double>(_k) / kSteps; };
  for (int k = 0; k < kSteps; ++k) take(_extent.XMin + at(k) * w, _extent.YMax);
  for (int k = 0; k < kSteps; ++k) take(_extent.XMax, _extent.YMax - at(k) * h);
  for (int k = kSteps; k > 0; --k) take(_extent.XMin + at(k) * w, _extent.YMin);
  for (int k = kSteps; k >= 0; --k) take(_extent.XMin, _extent.YMax - at(k) * h);
  if (!(lowX <= highX)) return {1, 1};
  // Across the seam (and short of a turn, which a window about a pole walks): what it covers on
  // both sides, unclipped by an edge the picture does not have.
  if (roundWorld && highLon - lowLon < turn && (lowLon < e.XMin || highLon > e.XMax)) {
    const double covered = (highLon - lowLon) / (e.XMax - e.XMin) * columns;
    const int32_t unbounded = std::numeric_limits<int32_t>::max();
    return raster::ReductionScales(
        raster::ReductionScale(_width, 0, covered, unbounded),
        raster::ReductionScale(_height, lowY, highY, player.baseCellHeight), _width / covered);
  }
  return raster::ReductionScales(
      raster::ReductionScale(_width, lowX, highX, player.baseCellWidth),
      raster::ReductionScale(_height, lowY, highY, player.baseCellHeight), _width / (highX - lowX));
}
