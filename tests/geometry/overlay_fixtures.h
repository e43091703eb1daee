#pragma once

// Reading overlay results back: the rings or chains of a shape and their signed areas.

#include <vector>

#include "contour_fixtures.h"

namespace geometry_test {

// The parts of a shape as point lists; a polygon's closing point is left out.
inline std::vector<Ring> PartsOf(const TGIS_Shape& _shape) {
  std::vector<Ring> parts;
  const bool closed = _shape.ShapeType() == gisShapeTypePolygon;
  for (int p = 0; p < _shape.GetNumParts(); ++p) {
    Ring ring;
    const int size = _shape.GetPartSize(p) - (closed ? 1 : 0);
    for (int i = 0; i < size; ++i) ring.push_back(_shape.GetPoint(p, i));
    parts.push_back(ring);
  }
  return parts;
}

// The signed area of a ring, positive counter-clockwise with Y up; taken relative to the first
// point, so that rings far from the origin keep their precision.
inline double SignedArea(const Ring& _ring) {
  double sum = 0;
  if (_ring.empty()) return sum;
  const TGIS_Point& o = _ring.front();
  for (std::size_t i = 0; i < _ring.size(); ++i) {
    const TGIS_Point& a = _ring[i];
    const TGIS_Point& b = _ring[(i + 1) % _ring.size()];
    sum += (a.X - o.X) * (b.Y - o.Y) - (b.X - o.X) * (a.Y - o.Y);
  }
  return sum / 2;
}

inline std::vector<double> RingAreas(const TGIS_Shape* _shape) {
  std::vector<double> areas;
  if (!_shape) return areas;
  for (const Ring& ring : PartsOf(*_shape)) areas.push_back(SignedArea(ring));
  return areas;
}

// The area of a shape whose outer rings run clockwise (as buffers and overlays give them).
inline double ClockwiseArea(const TGIS_Shape* _shape) {
  double sum = 0;
  for (double area : RingAreas(_shape)) sum += area;
  return -sum;
}

}  // namespace geometry_test
