#include "formats/raster/pixel_render_plan.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "formats/raster/pixel_arith.h"

namespace raster {

namespace {

bool PositiveFinite(double _value) { return std::isfinite(_value) && _value > 0; }

// A position in cells that is a whole number up to rounding noise (an extent edge 256 rows of
// 28.499999999274539 below the top comes out as 255.99999999999997 rows) is that whole number;
// truncated as it stands, the first row or column is taken from the cell before.
double SnapToCell(double _cells) {
  const double whole = std::nearbyint(_cells);
  return std::fabs(_cells - whole) < 1e-9 * std::max(1.0, std::fabs(_cells)) ? whole : _cells;
}

// A ratio of cell sizes that is whole, or one over a whole number, up to rounding noise is taken
// exactly: at a noisy 0.99999999999 cells a pixel the row accumulator falls short of a whole
// row now and then, and a source row is painted twice while the next one is left out.
double SnapRatio(double _k) {
  const double whole = std::nearbyint(_k);
  if (whole >= 1 && std::fabs(_k - whole) < 1e-9 * whole) return whole;
  const double parts = std::nearbyint(1 / _k);
  if (parts >= 1 && std::fabs(1 / _k - parts) < 1e-9 * parts) return 1 / parts;
  return _k;
}

}  // namespace

bool IsProperExtent(const TGIS_Extent& _extent) {
  return std::isfinite(_extent.XMin) && std::isfinite(_extent.XMax) &&
         std::isfinite(_extent.YMin) && std::isfinite(_extent.YMax) &&
         _extent.XMin < _extent.XMax && _extent.YMin < _extent.YMax;
}

bool ExtentsTouch(const TGIS_Extent& _a, const TGIS_Extent& _b) {
  return !(_a.XMin > _b.XMax || _b.XMin > _a.XMax || _a.YMin > _b.YMax || _b.YMin > _a.YMax);
}

std::vector<int32_t> NearestSourcePixels(double _destEdge, double _destCell, double _srcEdge,
                                         double _srcCell, int32_t _cells, int32_t _srcCount) {
  std::vector<int32_t> source(static_cast<size_t>(std::max(_cells, 0)), -1);
  for (int32_t i = 0; i < _cells; ++i) {
    // The centre's map position first, then its place on the source: an exact boundary in map
    // units stays exact.
    const double centre = _destEdge + (i + 0.5) * _destCell;
    const double at = SnapToCell((centre - _srcEdge) / _srcCell);
    if (at >= 0 && at < _srcCount) source[static_cast<size_t>(i)] = static_cast<int32_t>(at);
  }
  return source;
}

std::vector<int32_t> NearestDeliveredPixels(double _destEdge, double _destCell, double _srcEdge,
                                            double _srcCell, int32_t _cells, int32_t _srcCount,
                                            double _zoom, int32_t _reducedCount) {
  std::vector<int32_t> source =
      NearestSourcePixels(_destEdge, _destCell, _srcEdge, _srcCell, _cells, _srcCount);
  if (_zoom == 1) return source;
  const std::vector<int32_t> delivered = NearestSourcePixels(
      _destEdge, _destCell, _srcEdge, _srcCell / _zoom, _cells, std::numeric_limits<int32_t>::max());
  const int32_t last = std::max(_reducedCount, 1) - 1;
  for (size_t i = 0; i < source.size(); ++i)
    if (source[i] >= 0) source[i] = std::clamp(delivered[i], 0, last);
  return source;
}

double AccumulatorStart(double _k, double _phase, int32_t _first) {
  double start;
  if (_k > 1) {
    start = _k - _phase;
  } else {
    const double v = _k * _first;
    start = v - std::trunc(v) + 1;
  }
  // A start that lands on a whole number of cells up to rounding noise (an extent 10.3 pixels
  // in gives a phase of 6.0000000000000142 cells at 20 cells a pixel) is that whole number;
  // otherwise the first block loses a cell and every later cell of the row shifts by one.
  const double whole = std::nearbyint(start);
  if (std::fabs(start - whole) < 1e-9 * std::max(1.0, std::fabs(start))) start = whole;
  return start;
}

bool DirectRenderPlan::Plan(const TGIS_Extent& _extent, const TGIS_Extent& _layer, int32_t _columns,
                            int32_t _rows, int32_t _srcColumns, int32_t _srcRows) {
  if (_columns <= 0 || _rows <= 0 || _srcColumns <= 0 || _srcRows <= 0) return false;
  dx = (_extent.XMax - _extent.XMin) / _columns;
  dy = (_extent.YMax - _extent.YMin) / _rows;
  sx = (_layer.XMax - _layer.XMin) / _srcColumns;
  sy = (_layer.YMax - _layer.YMin) / _srcRows;
  if (!PositiveFinite(dx) || !PositiveFinite(dy) || !PositiveFinite(sx) || !PositiveFinite(sy))
    return false;
  kx = SnapRatio(sx / dx);
  ky = SnapRatio(sy / dy);
  if (!PositiveFinite(kx) || !PositiveFinite(ky)) return false;

  TGIS_Extent clipped = _extent;
  if (_extent.XMin >= _layer.XMin) {
    dstCol = 0;
    const double at = SnapToCell((_extent.XMin - _layer.XMin) / sx);
    srcCol = Trunc(at);
    xph = (at - srcCol) * kx;
  } else {
    dstCol = RoundEven((_layer.XMin - _extent.XMin) / dx);
    srcCol = 0;
    xph = 0;
    clipped.XMin = _layer.XMin;
  }
  if (_layer.YMax >= _extent.YMax) {
    dstRow = 0;
    const double at = SnapToCell((_layer.YMax - _extent.YMax) / sy);
    srcRow = Trunc(at);
    yph = (at - srcRow) * ky;
  } else {
    dstRow = RoundEven(std::fabs(_extent.YMax - _layer.YMax) / dy);
    srcRow = 0;
    yph = 0;
    clipped.YMax = _layer.YMax;
  }
  clipped.XMax = std::min(clipped.XMax, _layer.XMax);
  clipped.YMin = std::max(clipped.YMin, _layer.YMin);
  cx0 = clipped.XMin - _layer.XMin;
  cx1 = clipped.XMax - _layer.XMin;
  cy0 = clipped.YMin - _layer.YMax;
  cy1 = clipped.YMax - _layer.YMax;
  return true;
}

void DirectRenderPlan::ReduceSource(double _z, int32_t& _srcCols, int32_t& _srcRows) {
  srcCol = RoundEven(srcCol * _z);
  srcRow = RoundEven(srcRow * _z);
  _srcCols = RoundEven(_srcCols * _z);
  _srcRows = RoundEven(_srcRows * _z);
  kx /= _z;
  ky /= _z;
  xph = 0;
  yph = 0;
}


bool SampledSpan(const std::vector<int32_t>& _pixels, int32_t& _first, int32_t& _last) {
  const auto on = [](int32_t _p) { return _p >= 0; };
  const auto begin = std::find_if(_pixels.begin(), _pixels.end(), on);
  if (begin == _pixels.end()) return false;
  const auto end = std::find_if(_pixels.rbegin(), _pixels.rend(), on);
  _first = static_cast<int32_t>(begin - _pixels.begin());
  _last = static_cast<int32_t>(_pixels.rend() - end) - 1;
  return true;
}

}  // namespace raster
