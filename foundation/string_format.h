#pragma once

#include <string>
#include <string_view>

#include "foundation/variant.h"

// Attribute values written as text by a format text, for labels and SQL literals:
// - numbers by a standard letter with an optional precision (C, D, E, F, G, N, P, R, X; "D5"
//   pads to five digits, "X4" writes four hexadecimal digits) or by a custom digit pattern with up
//   to three sections ("0.00", "#.##", "0;(0);zero");
// - dates by a standard letter (d, D, f, F, g, G, M, O, R, s, t, T, u, U, Y) or a custom pattern
//   ("yyyy-MM-dd HH:mm:ss.fff");
// - Booleans by "text for true;text for false";
// - texts by a substring "[-]start$[-]end" (1-based, the end inclusive, negative positions
//   counted from the end), the "$" replaced by "S" for upper or "s" for lower case, an "H"
//   escaping "<" and ">"; any other format text is written as it is.
// Names, separators and layouts are those of GisFormatSettings.
class TGIS_StringFormat {
 public:
  // An empty format gives the value's own text; Empty, Null and values of other kinds give an
  // empty text; a value that cannot be written by the format gives "ERR".
  static std::string Format(std::string_view _format, const TGIS_Variant& _value);
};
