#pragma once

#include <optional>
#include <string>

#include "foundation/variant.h"

namespace shp {

// The text of a value in a dBASE Number column, and whether it stands for less than the column
// holds.
struct DbfNumber {
  std::string Text;
  // Written with fewer decimals than the column has, and rounded there: digits were given up.
  bool Rounded = false;
};

// The text of a value in a dBASE Number column of _size characters with _decimal places,
// right-aligned: Null gives blanks, an integer its digits, anything else its fixed-point text
// (Empty and texts that are no number give 0). A fixed-point text too long for the column gives
// up decimals, one at a time, before it gives up the value; nothing when even its whole number
// is too long: no text of that width stands for the value.
std::optional<DbfNumber> DbfNumberText(const TGIS_Variant& _value, int _size, int _decimal);

// The 20-character exponent form of a dBASE Float column: a mantissa with 13 or 14 decimals
// (13 for a negative value), "E", the sign and two exponent digits, as in
// "1.23456789012345E+02". Exponents of three digits keep all three and give up one decimal, so
// that every value reads back at its own magnitude. Infinities and NaN give 20 blanks.
std::string DbfFloatText(double _value);

}  // namespace shp
