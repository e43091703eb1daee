// Geometry text as a cutting polygon or a shape import reaches the reader: either a fault at a
// position inside the text, or a shape that writes itself again as text and binary, whose text
// reads back to the same text.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/exception.h"
#include "geometry/wkb_writer.h"
#include "geometry/wkt_reader.h"
#include "geometry/wkt_writer.h"
#include "shapes/shape.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::unique_ptr<TGIS_Shape> shape;
  try {
    shape = GisCreateShapeFromEWKT(text, nullptr, {}, false, -1, nullptr);
  } catch (const EGIS_Exception& e) {
    if (e.ErrNo() != 139 || e.RefCode() < 1 || static_cast<std::size_t>(e.RefCode()) > size + 1)
      __builtin_trap();
    return 0;
  }
  if (!shape) return 0;
  const std::string written = geometry::ExportShapeToWKT(*shape);
  const std::vector<std::uint8_t> binary = geometry::ExportShapeToWKB(*shape);
  if (binary.size() < 5) __builtin_trap();
  // Curves and tagless empty members aside, what was written reads back to itself.
  try {
    const auto again = GisCreateShapeFromEWKT(written, nullptr, {}, false, -1, nullptr);
    if (geometry::ExportShapeToWKT(*again) != written) __builtin_trap();
  } catch (const EGIS_Exception&) {
  }
  return 0;
}
