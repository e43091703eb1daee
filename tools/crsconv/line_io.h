#pragma once

// Reading numbers from input lines and writing them, shared by every mode of crsconv.

#include <string>

#include "tools/crsconv/options.h"

namespace crsconv {

// Reads up to _max numbers separated by blanks, tabs or commas from the start of _line into
// _values (a leading "+" is allowed). Returns how many were read; -1 when one is not finite
// (nan and inf would otherwise pass through a road as if they were results).
int ReadNumbers(const std::string& _line, double* _values, int _max);

// True when _line holds nothing but blanks, tabs and a carriage return.
bool IsBlankLine(const std::string& _line);

// _v in the given printf-like style, always with "." as the decimal separator; "*" when it
// cannot be written.
std::string FormatNumber(double _v, const NumberFormat& _f);

}  // namespace crsconv
