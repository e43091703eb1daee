#pragma once

class TGIS_Shape;

namespace geometry {

// The largest coordinate, or buffer distance, the engine computes with. Its products of
// coordinate differences (cross products, squared lengths, twice the areas summed over a
// million vertices) then stay finite: with coordinates near the double range they overflow to
// infinity or NaN and every side and crossing test answers at random.
constexpr double kLargestCoordinate = 1e150;

// Whether every point of the shape, read by its lock rule, has X and Y within
// ±kLargestCoordinate (so no NaN or infinity). An operand that fails this has no result: a NaN
// would pass every extent test and reach the grid as a cell index, an infinite extent would keep
// the tolerance growing for ever, and a huge one overflows the arithmetic.
bool HasComputableCoordinates(const TGIS_Shape& _shape);

}  // namespace geometry
