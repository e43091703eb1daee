#pragma once

#include <cstdint>
#include <vector>

#include "foundation/point.h"
#include "geometry/shape_buffer_view.h"

class TGIS_Shape;

// The curve segments of an Esri shape buffer's polylines and polygons.
namespace geometry::shape_buffer {

struct CurveSegment {
  // The index of the segment's start point, counted over the whole shape.
  std::int64_t StartIndex = 0;
  std::int32_t Type = 0;
  // The circular arc's two numbers, the Bezier curve's inner control points, or the elliptic
  // arc's centre, rotation, semi-major axis and axis ratio.
  double Values[5] = {};
  std::int32_t Flags = 0;
};

// The `_count` segment records from `_offset`, in their order.
std::vector<CurveSegment> ReadCurveSegments(const BufferView& _view, std::uint64_t _offset,
                                            std::uint64_t _count);

// Adds the points that stand for the segment from `_previous` to `_end` (the end included where
// the curve reaches it), in place of the end point alone.
void AddCurveSegment(TGIS_Shape& _shape, const CurveSegment& _segment,
                     const TGIS_Point3D& _previous, const TGIS_Point3D& _end, bool _threeD);

}  // namespace geometry::shape_buffer
