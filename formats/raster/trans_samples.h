#pragma once

// The bilinear lookup of the warped fills: the four work-raster samples around a point with their
// weights, and the rule by which a drawn grid's value survives samples without data (an imported
// grid's cells take ReductionKernel). Inline, as the fills call them once per output pixel.

#include <array>
#include <cmath>
#include <cstdint>

#include "foundation/point.h"

namespace raster {

// A work-raster value that holds no data.
constexpr double kWarpNoData = -99999.0;

// The nearest work pixel, the second column, the second row and the diagonal, with their
// weights. Rows count upward from the work raster's bottom; a neighbour outside the raster is
// replaced by the nearest pixel with no weight.
struct BilinearSamples {
  int32_t x0 = 0, x1 = 0, y0 = 0, y1 = 0;
  double w00 = 1, w01 = 0, w10 = 0, w11 = 0;
};

// The samples around work-raster point `_s`, whose nearest pixel is (`_sx`, `_sy`).
inline BilinearSamples Bilinear(const TGIS_Point& _s, int32_t _sx, int32_t _sy, int32_t _width,
                                int32_t _height) {
  BilinearSamples s;
  s.x0 = s.x1 = _sx;
  s.y0 = s.y1 = _sy;
  double fx = _s.X - _sx;
  double fy = _s.Y - _sy;
  const int32_t x2 = fx > 0 ? _sx + 1 : _sx - 1;
  const int32_t y2 = fy > 0 ? _sy + 1 : _sy - 1;
  if (fx == 0 || x2 < 0 || x2 >= _width)
    fx = 0;
  else
    s.x1 = x2;
  if (fy == 0 || y2 < 0 || y2 >= _height)
    fy = 0;
  else
    s.y1 = y2;
  const double ax = std::abs(fx), ay = std::abs(fy);
  s.w00 = (1 - ax) * (1 - ay);
  s.w01 = ax * (1 - ay);
  s.w10 = (1 - ax) * ay;
  s.w11 = ax * ay;
  return s;
}

// The drawn grid's value of four samples (nearest, second column, second row, diagonal) under the
// weights of `_s`. A sample without data hands its weight to the others in proportion to theirs;
// when such samples held more than half of the weight, there is no value (false).
inline bool BlendGridSamples(const std::array<double, 4>& _values, const BilinearSamples& _s,
                             double& _value) {
  std::array<double, 4> wt{_s.w00, _s.w01, _s.w10, _s.w11};
  double lost = 0;
  for (int j = 0; j < 4; ++j) {
    if (_values[j] != kWarpNoData || !(wt[j] > 0)) continue;
    double others = 0;
    for (int o = 0; o < 4; ++o)
      if (o != j) others += wt[o];
    if (others > 0) {
      const double share = wt[j] / others;
      for (int o = 0; o < 4; ++o)
        if (o != j) wt[o] += wt[o] * share;
    }
    lost += wt[j];
    if (lost > 0.5) return false;
    wt[j] = 0;
  }
  double value = 0;
  for (int j = 0; j < 4; ++j)
    if (wt[j] != 0) value += _values[j] * wt[j];
  _value = value;
  return true;
}

}  // namespace raster
