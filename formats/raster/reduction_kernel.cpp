/*
 * Shrinks a grid by weighted averaging. ReductionScale and ReductionScales work out how far the
 * source is reduced on each axis, and a ReductionKernel built from such scales then gives the
 * value at any point of the work grid. Value asks Weights for a triangle of weights along each
 * axis and combines the two, leaving out cells without data. The weight vectors are kept between
 * calls to spare allocations, so one kernel must not be used by two threads at once.
 */
#include "formats/raster/reduction_kernel.h"

#include <algorithm>
#include <cmath>

#include "formats/raster/pixel_arith.h"
#include "formats/raster/trans_samples.h"

namespace raster {

double ReductionScale(int32_t _cells, double _low, double _high, int32_t _pixels) {
  const double first = std::floor(std::max(0.0, _low));
  const double length = std::max(0.0, std::min(_pixels - first, _high - _low));
  if (!(length > 0)) return 1;
  const double scale = _cells / length;
  if (!(scale < 1)) return scale;
  const double ratio = 1 / scale;
  // A ratio within 0.05 of a whole number is taken as that number. 100 cells over 302 pixels give
  // 3.02 and so a scale of 1/3, while 3.2 is left as it is.
  const double whole = std::floor(ratio + 0.5);
  return std::abs(ratio - whole) < 0.05 ? 1 / whole : scale;
}

TGIS_Point ReductionScales(double _scaleX, double _scaleY, double _outlineScaleX) {
  // A horizontal scale under a hundredth of the vertical one is replaced by the outline's.
  if (_scaleX < _scaleY / 100) _scaleX = _outlineScaleX;
  const double x = std::min(1.0, _scaleX), y = std::min(1.0, _scaleY);
  // Both axes must be near full size to skip the reduction: 0.97 with 0.5 keeps both scales.
  if (x >= 0.95 && y >= 0.95) return {1, 1};
  return {x, y};
}

// Capping the scales at 1 keeps the triangle at least one pixel wide on either side, also when the
// picture is enlarged.
ReductionKernel::ReductionKernel(double _scaleX, double _scaleY, bool _nearest)
    : nearest(_nearest), scaleX(std::min(1.0, _scaleX)), scaleY(std::min(1.0, _scaleY)) {}

bool ReductionKernel::Weights(double _at, double _scale, int32_t _pixels, int32_t& _first,
                              int32_t& _last, std::vector<double>& _weights) {
  const double span = 1 / _scale;
  // Pixels exactly 1 / _scale away would weigh 0 and are left out. At 10 with scale 0.5 the span
  // is 2, so pixels 9 to 11 weigh 0.5, 1 and 0.5. At the grid's border the range is cut short.
  _first = std::max(0, Trunc(std::floor(_at - span)) + 1);
  _last = std::min(_pixels - 1, Trunc(std::ceil(_at + span)) - 1);
  if (_first > _last) return false;
  _weights.resize(static_cast<size_t>(_last - _first + 1));
  for (int32_t k = _first; k <= _last; ++k)
    _weights[static_cast<size_t>(k - _first)] = std::max(0.0, 1 - std::abs(k - _at) * _scale);
  return true;
}

bool ReductionKernel::Value(const TGIS_GridArray& _work, const TGIS_Point& _at, double& _value) {
  const auto height = static_cast<int32_t>(_work.size());
  const auto width = height > 0 ? static_cast<int32_t>(_work[0].size()) : 0;
  // The pixel under the point: its edges lie half a pixel from its centre.
  const double cx = std::floor(_at.X + 0.5), cy = std::floor(_at.Y + 0.5);
  // Written as a negated test so that a NaN position is turned away too.
  if (!(cx >= 0 && cx < width && cy >= 0 && cy < height)) return false;
  // Y counts upwards from the last stored row, so row 0 is _work[height - 1].
  const int32_t top = height - 1;
  const auto row = [&](int32_t _y) -> const TGIS_SingleArray& {
    return _work[static_cast<size_t>(top - _y)];
  };
  const float under = row(static_cast<int32_t>(cy))[static_cast<size_t>(cx)];
  // A point over a cell without data gives no value even when its neighbours have some, so the
  // averaging doesn't fill holes.
  if (under == static_cast<float>(kWarpNoData)) return false;
  if (nearest) {
    _value = under;
    return true;
  }
  int32_t x0 = 0, x1 = 0, y0 = 0, y1 = 0;
  if (!Weights(_at.X, scaleX, width, x0, x1, columnWeights) ||
      !Weights(_at.Y, scaleY, height, y0, y1, rowWeights))
    return false;
  double sum = 0, weight = 0;
  for (int32_t y = y0; y <= y1; ++y) {
    const double wy = rowWeights[static_cast<size_t>(y - y0)];
    if (wy == 0) continue;
    const float* values = row(y).data() + x0;
    const double* wx = columnWeights.data();
    double rowSum = 0, rowWeight = 0;
    for (int32_t x = 0; x <= x1 - x0; ++x) {
      if (values[x] == static_cast<float>(kWarpNoData)) continue;
      rowSum += wx[x] * values[x];
      rowWeight += wx[x];
    }
    sum += wy * rowSum;
    weight += wy * rowWeight;
  }
  if (!(weight > 0)) return false;
  // Dividing by the weights actually used makes up for skipped cells and cut borders. Values 4 and
  // 8 weighing 0.5 and 1, with the third cell missing, give 10 / 1.5, about 6.67.
  _value = sum / weight;
  return true;
}

}  // namespace raster
