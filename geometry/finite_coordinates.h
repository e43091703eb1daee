#pragma once

class TGIS_Shape;

namespace geometry {

// Whether every point of the shape, read by its lock rule, has finite X and Y. An operand that
// fails this has no result: a NaN would pass every extent test and reach the grid as a cell
// index, and an infinite extent would keep the tolerance growing for ever.
bool HasOnlyFiniteCoordinates(const TGIS_Shape& _shape);

}  // namespace geometry
