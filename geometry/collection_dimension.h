#pragma once

#include <memory>

#include "foundation/shared_types.h"

class TGIS_Shape;
class TGIS_ShapeComplex;

namespace geometry {

// The dimension a collection is written in, as OGR writes it, so that what the binary and text
// forms say of it is what its members hold: the one the members share, or the least that holds
// all of them (a nested collection by its own: its members', or without members its own; a
// member without a dimension has no say); XY for members that say nothing, and the
// collection's own for no members.
TGIS_DimensionType CollectionDimension(const TGIS_ShapeComplex& _shape);

// A member as a collection of `_dimension` holds it: the member itself when it has that
// dimension (none counting as XY) or is a collection (whose writer passes the dimension on),
// else a copy of its class lifted to it (Z and M 0, an empty one empty, as OGR lifts them), kept
// in `_lifted`.
const TGIS_Shape& MemberInDimension(const TGIS_Shape& _member, TGIS_DimensionType _dimension,
                                    std::unique_ptr<TGIS_Shape>& _lifted);

}  // namespace geometry
