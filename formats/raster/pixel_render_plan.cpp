#include "formats/raster/pixel_render_plan.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "foundation/exact_sum.h"

namespace raster {

namespace {

using foundation::AddProduct;
using foundation::Difference;
using foundation::Exact2;
using foundation::ExactSum;
using foundation::Product;

// One axis of a nearest-neighbour sampling: destination cell i is centred at
// a + s + (2i + 1) b / (2p), source pixel n starts at c + n d / q (b and d held exactly; d < 0
// for rows, which count from the north; s a whole turn of longitude or 0).
struct Axis {
  double a;
  Exact2 b;
  double p;
  double c;
  Exact2 d;
  double q;
  double s = 0;
};

// Whether the centre of cell `_i` lies on edge `_n` or beyond it, seen in the source's direction:
// the sign of 2pq (a + s - c) + (2i + 1) q b - 2n p d, summed without rounding.
bool OnOrPast(const Axis& _x, int64_t _i, int64_t _n) {
  ExactSum sum;
  AddProduct(sum, Product(2 * _x.p, _x.q), Difference(_x.a, _x.c), 1);
  AddProduct(sum, Product(2 * _x.p, _x.q), {_x.s, 0}, 1);
  AddProduct(sum, Product(2 * static_cast<double>(_i) + 1, _x.q), _x.b, 1);
  AddProduct(sum, Product(2 * static_cast<double>(_n), _x.p), _x.d, -1);
  return sum.Sign() * (_x.d.high > 0 ? 1 : -1) >= 0;
}

// The source pixel under each cell's centre, -1 off the `_srcCount` pixels. The position is
// computed in doubles; one that lies near an edge is settled by the exact sign, so a centre on an
// edge takes the later pixel and one a hair before it the earlier.
std::vector<int32_t> Nearest(const Axis& _x, int32_t _cells, int32_t _srcCount) {
  std::vector<int32_t> source(static_cast<size_t>(std::max(_cells, 0)), -1);
  const double b = _x.b.high + _x.b.low;
  const double step = (_x.d.high + _x.d.low) / _x.q;
  // How far the rounded position may stray, in pixels, with room to spare.
  const double slack =
      1e-6 + 1e-13 *
                 (std::fabs(_x.a) + std::fabs(_x.s) + std::fabs(_x.c) + std::fabs(b) +
                  std::fabs(step * _x.q)) /
                 std::fabs(step);
  for (int32_t i = 0; i < _cells; ++i) {
    // The centre's map position first, then its place on the source.
    const double centre = _x.a + _x.s + (i + 0.5) * b / _x.p;
    const double at = (centre - _x.c) / step;
    if (!(std::fabs(at) < 0x1p52)) continue;
    auto n = static_cast<int64_t>(std::floor(at));
    if (at - n < slack + 1e-12 * std::fabs(at)) {
      if (!OnOrPast(_x, i, n)) --n;
    } else if (n + 1 - at < slack + 1e-12 * std::fabs(at) && OnOrPast(_x, i, n + 1)) {
      ++n;
    }
    if (n >= 0 && n < _srcCount) source[static_cast<size_t>(i)] = static_cast<int32_t>(n);
  }
  return source;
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
                                         double _srcCell, int32_t _cells, int32_t _srcCount,
                                         double _turn) {
  return Nearest({_destEdge, {_destCell, 0}, 1, _srcEdge, {_srcCell, 0}, 1, _turn}, _cells,
                 _srcCount);
}

std::vector<int32_t> NearestSourcePixelsOfWindow(double _destStart, double _destEnd, int32_t _cells,
                                                 double _srcStart, double _srcEnd,
                                                 int32_t _srcCount, double _turn) {
  if (_cells <= 0 || _srcCount <= 0 || !(_destEnd != _destStart) || !(_srcEnd != _srcStart))
    return std::vector<int32_t>(static_cast<size_t>(std::max(_cells, 0)), -1);
  return Nearest({_destStart, Difference(_destEnd, _destStart), static_cast<double>(_cells),
                  _srcStart, Difference(_srcEnd, _srcStart), static_cast<double>(_srcCount),
                  _turn},
                 _cells, _srcCount);
}

std::vector<int32_t> NearestDeliveredPixels(double _destEdge, double _destCell, double _srcEdge,
                                            double _srcCell, int32_t _cells, int32_t _srcCount,
                                            double _zoom, int32_t _reducedCount, double _turn) {
  std::vector<int32_t> source =
      NearestSourcePixels(_destEdge, _destCell, _srcEdge, _srcCell, _cells, _srcCount, _turn);
  if (_zoom == 1) return source;
  const std::vector<int32_t> delivered =
      NearestSourcePixels(_destEdge, _destCell, _srcEdge, _srcCell / _zoom, _cells,
                          std::numeric_limits<int32_t>::max(), _turn);
  const int32_t last = std::max(_reducedCount, 1) - 1;
  for (size_t i = 0; i < source.size(); ++i)
    if (source[i] >= 0) source[i] = std::clamp(delivered[i], 0, last);
  return source;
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
