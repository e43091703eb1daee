#pragma once

#include <vector>

#include "foundation/point.h"

namespace geometry {

// The area of the region the rings bound by the even-odd rule, whichever way and from whichever
// vertex each runs: rings that cross themselves or one another (a bow tie, two squares
// overlapping) bound what lies inside an odd number of them, and a stretch run twice bounds
// nothing. Each ring is closed from its last point back to its first; its points must be finite.
// Rings that meet nowhere are measured by their own areas, each added or taken away by how many
// other rings hold it; others through the region they bound.
double EvenOddArea(const std::vector<std::vector<TGIS_Point>>& _rings);

}  // namespace geometry
