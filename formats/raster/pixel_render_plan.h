#pragma once

#include <cstdint>
#include <vector>

#include "foundation/point.h"

// Where a nearest-neighbour rendering of an extent into a raster of the caller's size starts in
// the destination and in the source, shared by the bitmap and the grid renderer.
namespace raster {

// Whether the extent is a usable request: finite bounds with XMin < XMax and YMin < YMax.
bool IsProperExtent(const TGIS_Extent& _extent);

// Whether two extents touch (edges included).
bool ExtentsTouch(const TGIS_Extent& _a, const TGIS_Extent& _b);

// The accumulator start of one axis: `_k` destination cells per source pixel, `_phase` of the
// first source pixel already passed, `_first` the first source index. A start within rounding
// noise of a whole number of cells is taken as that number.
double AccumulatorStart(double _k, double _phase, int32_t _first);

// The source pixel under the centre of each of `_cells` destination cells along one axis, or -1
// where the centre falls off the `_srcCount` source pixels. Destination cells start at
// `_destEdge` and step by `_destCell`, source pixels at `_srcEdge` by `_srcCell` (map units;
// rows, which count from the north, step by negative sizes). A centre on the boundary of two
// pixels (up to rounding noise) takes the later one, as a nearest-neighbour warp does.
std::vector<int32_t> NearestSourcePixels(double _destEdge, double _destCell, double _srcEdge,
                                         double _srcCell, int32_t _cells, int32_t _srcCount);

// As NearestSourcePixels, for a source of `_srcCount` pixels of `_srcCell` delivered at scale
// `_zoom` as `_reducedCount` pixels: the centres that fall on the picture take the delivered
// pixel under them, its last one where the delivered picture ends short of the picture's edge.
std::vector<int32_t> NearestDeliveredPixels(double _destEdge, double _destCell, double _srcEdge,
                                            double _srcCell, int32_t _cells, int32_t _srcCount,
                                            double _zoom, int32_t _reducedCount);

// The first and last entries of `_pixels` (as the two functions above give them) that name a
// source pixel; they are contiguous, as the centres advance monotonically. False when none does.
bool SampledSpan(const std::vector<int32_t>& _pixels, int32_t& _first, int32_t& _last);

struct DirectRenderPlan {
  // Map sizes of a destination cell (dx, dy) and of a source pixel (sx, sy); destination cells
  // per source pixel (kx, ky).
  double dx = 0, dy = 0, sx = 0, sy = 0, kx = 0, ky = 0;
  // First destination column and row painted, first source column and row read, and the
  // phases (in destination cells) of the first source pixel already passed.
  int32_t dstCol = 0, dstRow = 0, srcCol = 0, srcRow = 0;
  double xph = 0, yph = 0;
  // The extent cut to the layer, relative to the layer's north-west corner.
  double cx0 = 0, cx1 = 0, cy0 = 0, cy1 = 0;

  // Plans `_extent` over `_columns` x `_rows` destination cells against a layer of extent
  // `_layer` made of `_srcColumns` x `_srcRows` pixels. False when a size comes out 0 or not
  // finite.
  bool Plan(const TGIS_Extent& _extent, const TGIS_Extent& _layer, int32_t _columns, int32_t _rows,
            int32_t _srcColumns, int32_t _srcRows);

  // After the source chose to deliver rows and columns at scale `_z` < 1: the source positions
  // and counts in the reduced picture, no phases.
  void ReduceSource(double _z, int32_t& _srcCols, int32_t& _srcRows);
};

}  // namespace raster
