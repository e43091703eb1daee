/*
 * Adds both products of the orientation determinant as an exact sum and returns its sign, for
 * nearly collinear points.
 */
#include "foundation/orientation.h"

#include "foundation/exact_sum.h"

namespace foundation {

int OrientationIndexExact(const TGIS_Point& _p1, const TGIS_Point& _p2, const TGIS_Point& _q) {
  ExactSum sum;
  AddProduct(sum, Difference(_p2.X, _p1.X), Difference(_q.Y, _p2.Y), 1);
  AddProduct(sum, Difference(_p2.Y, _p1.Y), Difference(_q.X, _p2.X), -1);
  return sum.Sign();
}

}  // namespace foundation
