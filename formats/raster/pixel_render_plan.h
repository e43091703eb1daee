#pragma once

#include <cstdint>
#include <vector>

#include "foundation/point.h"

// Which source pixel each cell of a nearest-neighbour rendering takes, shared by the bitmap and
// the grid renderer and the direct drawing.
namespace raster {

// Whether the extent is a usable request: finite bounds with XMin < XMax and YMin < YMax.
bool IsProperExtent(const TGIS_Extent& _extent);

// Whether two extents touch (edges included).
bool ExtentsTouch(const TGIS_Extent& _a, const TGIS_Extent& _b);

// The source pixel under the centre of each of `_cells` destination cells along one axis, or -1
// where the centre falls off the `_srcCount` source pixels. Destination cells start at
// `_destEdge` and step by `_destCell`, source pixels at `_srcEdge` by `_srcCell` (map units;
// rows, which count from the north, step by negative sizes). A centre on the boundary of two
// pixels takes the later one, as a nearest-neighbour warp does; which side of an edge a centre
// lies on is decided exactly from the numbers given. A `_turn` moves every centre by that much
// exactly (a whole turn of longitude: the picture a turn east or west).
std::vector<int32_t> NearestSourcePixels(double _destEdge, double _destCell, double _srcEdge,
                                         double _srcCell, int32_t _cells, int32_t _srcCount,
                                         double _turn = 0);

// The same for `_cells` destination cells that divide `_destStart` .. `_destEnd` and
// `_srcCount` source pixels that divide `_srcStart` .. `_srcEnd` (a window of a raster of a
// given size over a picture of a given extent; rows from the northern edge to the southern):
// the centres and edges are those exact divisions, not the rounded cell sizes.
std::vector<int32_t> NearestSourcePixelsOfWindow(double _destStart, double _destEnd, int32_t _cells,
                                                 double _srcStart, double _srcEnd, int32_t _srcCount,
                                                 double _turn = 0);

// As NearestSourcePixels, for a source of `_srcCount` pixels of `_srcCell` delivered at scale
// `_zoom` as `_reducedCount` pixels: the centres that fall on the picture take the delivered
// pixel under them, its last one where the delivered picture ends short of the picture's edge.
std::vector<int32_t> NearestDeliveredPixels(double _destEdge, double _destCell, double _srcEdge,
                                            double _srcCell, int32_t _cells, int32_t _srcCount,
                                            double _zoom, int32_t _reducedCount,
                                            double _turn = 0);

// The first and last entries of `_pixels` (as the two functions above give them) that name a
// source pixel; they are contiguous, as the centres advance monotonically. False when none does.
bool SampledSpan(const std::vector<int32_t>& _pixels, int32_t& _first, int32_t& _last);

}  // namespace raster
