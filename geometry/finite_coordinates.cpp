/*
 * Leaves reading the points to the shape and supplies the bound.
 */
#include "geometry/finite_coordinates.h"

#include "shapes/shape.h"

namespace geometry {

bool HasComputableCoordinates(const TGIS_Shape& _shape) {
  return _shape.PointsWithin(kLargestCoordinate);
}

}  // namespace geometry
