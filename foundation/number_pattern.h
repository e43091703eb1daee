#pragma once

#include <string>
#include <string_view>

#include "foundation/number_format.h"

namespace foundation {

// The number written by a custom digit pattern: "0" a digit always written, "#" a digit written
// only where significant, the first "." or "," the decimal point, "\" makes the next character
// literal, every other character literal. Up to three sections separated by ";": for values
// >= 0 (> 0 with three) and < 0 (written as their magnitude), and for zero. The decimals are
// rounded halves to even. Raises std::runtime_error for a pattern with more than 20 decimals.
std::string FormatNumberPattern(std::string_view _pattern, const FormatNumber& _value);

}  // namespace foundation
