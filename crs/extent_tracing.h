#pragma once

// The pieces from which the coordinate systems convert extents: the accumulator of converted
// points, the densified outline of a rectangle and the rays traced outward from the origin of a
// projection's validity area.

#include <functional>
#include <optional>
#include <vector>

#include "crs/cs_polygon.h"
#include "foundation/point.h"

namespace crs {

// Grows to take in every point added; until a point is added it stays inverted at
// (1.7e308, 1.7e308, -1.7e308, -1.7e308).
class ExtentAccumulator {
 public:
  static constexpr TGIS_Extent InvertedExtent() { return {1.7e308, 1.7e308, -1.7e308, -1.7e308}; }

  void Add(const TGIS_Point& _point);
  bool Empty() const { return !bAdded; }
  const TGIS_Extent& Extent() const { return FExtent; }

 private:
  TGIS_Extent FExtent = InvertedExtent();
  bool bAdded = false;
};

// A bound is NaN.
bool HasNaN(const TGIS_Extent& _extent);

// A geographic extent (radians) brought into the world, as one extent can hold it: longitudes
// lying wholly past the antimeridian are taken a whole turn back, longitudes across it (or a
// turn and more wide) become the whole turn, and latitudes stop at the poles. What the extent
// holds keeps its latitudes.
TGIS_Extent WithinWorld(const TGIS_Extent& _extent);

// No width or no height, within `_tolerance`.
bool IsThinExtent(const TGIS_Extent& _extent, double _tolerance);

// The corners (XMin, YMin), (XMin, YMax), (XMax, YMax), (XMax, YMin), in this order.
std::vector<TGIS_Point> ExtentCorners(const TGIS_Extent& _extent);

// One ring of 72 vertices round the rectangle, 18 steps along each side starting at
// (XMin, YMin) up the west side, then closed.
CsPolygon DensifiedOutline(const TGIS_Extent& _extent);
// The same ring with a vertex more wherever a side crosses the vertical or horizontal line
// through `_axes`. A projection is symmetric about the lines through its origin, so that is where
// the image of a side turns and reaches its farthest; without the vertex there the extent of the
// converted ring would fall short of the converted rectangle.
CsPolygon DensifiedOutline(const TGIS_Extent& _extent, const TGIS_Point& _axes);

// The outcome of one ray: its last good point and what that point converted to.
struct RayEnd {
  TGIS_Point Source;
  TGIS_Point Converted;
};

// Decides whether a trial point of a ray is good; when it is, gives the point's converted value.
using RayProbe = std::function<std::optional<TGIS_Point>(const TGIS_Point&)>;

// Walks 72 rays from `_origin` (radians), one every 5 degrees of bearing, bearing 0 towards
// decreasing Y and 90 degrees towards increasing X. Each ray steps outward 10 degrees at a time
// while its points are good; past the first bad one it falls back and refines tenfold, five
// levels deep, and never goes beyond 2 pi. The result holds, in bearing order, the last good
// point of every ray that had one.
std::vector<RayEnd> TraceRays(const TGIS_Point& _origin, const RayProbe& _probe);

// Where the image of a straight segment reaches: `_probe` converts points of the segment from
// `_from` to `_to` at `_steps` equal steps (both ends included) and every point that converts
// goes to `_take`, in the segment's order. Past them come two kinds of point the samples alone
// would miss: the last point that converts next to one that does not (found by halving), so an
// edge of the domain that crosses the segment is reached; and, wherever a coordinate of the
// images peaks or dips between samples, the point where it does (golden-section search). With
// `_angularX` the images' X is a longitude in radians, compared across the antimeridian.
void TraceSegment(const TGIS_Point& _from, const TGIS_Point& _to, int _steps, bool _angularX,
                  const RayProbe& _probe, const std::function<void(const TGIS_Point&)>& _take);

// Longitudes (radians) taken in the order of a path, each read as the nearest turn to the one
// before, so a path across the antimeridian or round a pole has an unbroken span.
class LongitudeSpan {
 public:
  void Add(double _longitude);
  bool Empty() const { return !bAdded; }
  // The longitudes cover a whole turn.
  bool WholeTurn() const;
  // A closed path (its last point its first) went round a pole.
  bool WentRound() const;
  // The span moved into one world, so that XMin lies in [-pi, pi); XMax may pass pi when the
  // path crosses the antimeridian.
  double Min() const;
  double Max() const;

 private:
  double FFirst = 0;
  double FLast = 0;
  double FMin = 0;
  double FMax = 0;
  bool bAdded = false;
};

}  // namespace crs
