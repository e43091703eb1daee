#pragma once

// Point shapes for the relation tests, beside the polygons and lines of contour_fixtures.h.

#include <memory>
#include <vector>

#include "contour_fixtures.h"
#include "shapes/shape_multipoint.h"
#include "shapes/shape_point.h"

namespace geometry_test {

inline std::unique_ptr<TGIS_ShapePoint> Point(double _x, double _y) {
  auto point = std::make_unique<TGIS_ShapePoint>();
  AddParts(*point, {{{_x, _y}}});
  return point;
}

inline std::unique_ptr<TGIS_ShapeMultiPoint> MultiPoint(const Ring& _points) {
  auto multipoint = std::make_unique<TGIS_ShapeMultiPoint>();
  AddParts(*multipoint, {_points});
  return multipoint;
}

}  // namespace geometry_test
