#pragma once

#include <string>
#include <string_view>

namespace foundation {

// A double written as the C conversions %e, %E, %f, %g and %G write it in the "C" locale,
// whatever locale the process runs under: "." as decimal separator, no grouping. `_flags` holds
// any of "-+ 0#", `_width` is the least width (-1: none) and `_precision` the digits after the
// point, or the significant digits of %g (-1: the default 6). Infinities and NaN are written
// "inf" and "nan" (upper case for %E and %G), never padded with zeros.
std::string FormatPrintfFloat(double _value, char _letter, std::string_view _flags, int _width,
                              int _precision);

}  // namespace foundation
