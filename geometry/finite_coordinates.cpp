#include "geometry/finite_coordinates.h"

#include <cmath>

#include "shapes/shape.h"

namespace geometry {

bool HasComputableCoordinates(const TGIS_Shape& _shape) {
  for (int part = 0; part < _shape.GetNumParts(); ++part)
    for (int pos = 0; pos < _shape.GetPartSize(part); ++pos) {
      const TGIS_Point ptg = _shape.GetPoint(part, pos);
      // Written so that NaN fails too.
      if (!(std::fabs(ptg.X) <= kLargestCoordinate && std::fabs(ptg.Y) <= kLargestCoordinate))
        return false;
    }
  return true;
}

}  // namespace geometry
