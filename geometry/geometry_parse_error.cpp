/*
 * Raises the parse error for geometry text and converts byte offsets into positions for display.
 */
#include "geometry/geometry_parse_error.h"

#include <algorithm>

#include "foundation/exception.h"
#include "foundation/resource_entries.h"
#include "foundation/resource_text.h"
#include "foundation/utf8.h"

namespace geometry {

void RaiseGeometryParseError(int _position) {
  throw EGIS_Exception(GisResourceText(gisRsErrGeometryTextParse), "", _position);
}

int TextPosition(std::string_view _text, std::size_t _offset) {
  const std::size_t inside = std::min(_offset, _text.size());
  long long units = 0;
  foundation::ForEachUtf16Unit(_text.substr(0, inside), [&](char32_t) { ++units; });
  // Offset 7 in a text of 5 ASCII bytes: 5 units, 2 past the end, plus 1 gives 8.
  units += static_cast<long long>(_offset - inside) + 1;
  return static_cast<int>(std::min<long long>(units, 0x7FFFFFFF));
}

}  // namespace geometry
