#pragma once

#include <cstddef>
#include <string_view>

namespace geometry {

// Raises "0139 Parse error at position %d within geometry text representation".
[[noreturn]] void RaiseGeometryParseError(int _position);

// The 1-based position of the byte at 0-based `_offset` in UTF-8 text, counted in UTF-16 units
// as users of the text see it; an offset past the end counts on by one per byte.
int TextPosition(std::string_view _text, std::size_t _offset);

}  // namespace geometry
