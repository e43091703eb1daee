#pragma once

// The filter of a warped grid: each cell takes the triangle filter, widened by the reduction ratio
// when the grid is reduced into coarser cells, over every source pixel under its footprint, the
// weights of the pixels holding data normalised to one. Not reduced, that is the bilinear lookup
// of the four pixels about the cell's centre; reduced, a plain bilinear lookup would drop every
// other pixel the cell covers.

#include <cstdint>
#include <vector>

#include "foundation/point.h"
#include "foundation/shared_types.h"

namespace raster {

// The cells per source pixel along one axis of a window of `_cells` cells whose outline reaches
// from `_low` to `_high` in source pixels (0 at the picture's first edge) on a picture `_pixels`
// long: above 1 where the window enlarges, 1 when nothing is measured. An outline past the
// picture's far edge counts from the first whole pixel it covers to that edge; one past the near
// edge keeps its whole length. A ratio within 0.05 of one over a whole number is taken as that
// number's reciprocal, so that a window meant to reduce 3 : 1 filters as such whatever the
// conversion rounds.
double ReductionScale(int32_t _cells, double _low, double _high, int32_t _pixels);

// Both axes' scales as they filter (at most 1), from each axis's ReductionScale and the cells
// across per source pixel of the outline's whole length across (`_outlineScaleX`, cells over
// high - low). A window whose scale across is below a hundredth of its scale down is measured
// across by that whole length, unrounded: gdalwarp takes such a window for one wrapped across the
// 180th meridian, whose measure spans the picture. A window reduced to no less than 0.95 on both
// axes is read bilinearly, as if not reduced (1, 1).
TGIS_Point ReductionScales(double _scaleX, double _scaleY, double _outlineScaleX);

// The filter over a work raster of grid values (rows stored from the top, holding kWarpNoData
// where there is no data), with the reduction scale in cells per work pixel along each axis (1
// where not reduced). A source one pixel wide or high has no second pixel to weigh on that axis:
// each cell then takes the pixel under its centre on both axes (`_nearest`), reduced or
// enlarged, as gdalwarp reads such a source.
class ReductionKernel {
 public:
  ReductionKernel(double _scaleX, double _scaleY, bool _nearest);

  // The value at work-raster point `_at` (pixel centres at whole numbers, rows counted from the
  // raster's bottom): false when the point lies off the raster or on a pixel without data, or
  // when no pixel under the filter holds data.
  bool Value(const TGIS_GridArray& _work, const TGIS_Point& _at, double& _value);

 private:
  // The pixels `_first` .. `_last` of `_pixels` along one axis that lie nearer `_at` than
  // 1 / `_scale`, and their weights; false when there is none.
  static bool Weights(double _at, double _scale, int32_t _pixels, int32_t& _first, int32_t& _last,
                      std::vector<double>& _weights);

  bool nearest;
  double scaleX;
  double scaleY;
  std::vector<double> columnWeights;
  std::vector<double> rowWeights;
};

}  // namespace raster
