#pragma once

#include <cstdint>

class TGIS_Shape;

namespace shp {

// The content length, in 16-bit words, of the record that TGIS_FileSHP::WriteGeometry writes
// for _shape, the 4-byte shape type code included.
std::int32_t RecordContentLength(const TGIS_Shape& _shape);

}  // namespace shp
