#pragma once

#include <cstdint>

#include "foundation/shared_types.h"

class TGIS_Shape;

namespace shp {

// Whether _shape goes into the file as a null record (shape type 0, nothing after the code):
// a shape without points has no geometry, and a record of its own type without any is one that
// other readers refuse as corrupt.
bool IsNullRecord(const TGIS_Shape& _shape);

// The shape type of _shape's record: the null shape's for a null record, else its own.
TGIS_ShapeType RecordShapeType(const TGIS_Shape& _shape);

// The content length, in 16-bit words, of the record that TGIS_FileSHP::WriteGeometry writes
// for _shape, the 4-byte shape type code included (2 for a null record).
std::int32_t RecordContentLength(const TGIS_Shape& _shape);

}  // namespace shp
