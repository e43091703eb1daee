#pragma once

#include <memory>

#include "foundation/shared_types.h"

class TGIS_Shape;

namespace geometry {

// The shapes' overlays on an engine of its own per call, without repair of the operands (which
// are only read, their lock levels switched for the call and put back).
std::unique_ptr<TGIS_Shape> CombineShapes(const TGIS_Shape* _shape, const TGIS_Shape* _other,
                                          TGIS_TopologyCombineType _operation);

}  // namespace geometry
