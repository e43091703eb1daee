// A GML fragment as a shape import reaches the reader: either the "0144" fault, nil, or a shape
// that writes itself as GML.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/exception.h"
#include "geometry/gml_reader.h"
#include "geometry/gml_writer.h"
#include "shapes/shape.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::unique_ptr<TGIS_Shape> shape;
  try {
    shape = GisCreateShapeFromGML(text, nullptr, {}, false, -1, nullptr);
  } catch (const EGIS_Exception& e) {
    if (e.ErrNo() != 144) __builtin_trap();
    return 0;
  }
  if (!shape) return 0;
  const std::string written = geometry::ExportShapeToGML(*shape);
  try {
    (void)GisCreateShapeFromGML(written, nullptr, {}, false, -1, nullptr);
  } catch (const EGIS_Exception& e) {
    if (e.ErrNo() != 144) __builtin_trap();
  }
  return 0;
}
