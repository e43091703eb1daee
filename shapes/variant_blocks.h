#pragma once

#include <cstdint>
#include <span>

#include "foundation/shared_types.h"
#include "shapes/record_blocks.h"

namespace shapes {

// The stored-geometry byte array of a shape of the given class and dimension (the layout that
// ExportToVAR writes) cut into the blocks that the shape re-creates itself over, checked as a
// reader checks a mapped record: the counts are not negative, the part starts rise within the
// points, and the array is exactly as long as the counts and the dimension make it. An empty
// array gives no blocks. Anything else, or any array for a class without a stored form (a
// complex shape), raises "0084 Layer "VAR" has wrong format or was corrupted". The blocks view
// the array.
RecordBlocks VariantBlocks(TGIS_ShapeType _type, TGIS_DimensionType _dim,
                           std::span<const std::uint8_t> _var);

}  // namespace shapes
