#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace foundation {

// A number as the value formatter receives it: its storage type decides the default precision of
// the general format and whether the custom patterns see it as an integer.
struct FormatNumber {
  enum class Type { Int8, Int16, Int32, Int64, UInt8, UInt16, UInt32, Single, Double, Currency };
  Type Kind = Type::Double;
  // The value of the integer types.
  int64_t Integer = 0;
  // The value of Single, Double and Currency.
  double Float = 0;

  bool IsInteger() const {
    return Kind != Type::Single && Kind != Type::Double && Kind != Type::Currency;
  }
  double AsDouble() const { return IsInteger() ? static_cast<double>(Integer) : Float; }
};

// The number written by a standard format (a letter of C, D, E, F, G, N, P, R, X, optionally
// followed by a precision) or, for any other text, by a custom digit pattern of up to three
// sections. Raises std::runtime_error when the value cannot be written so (the caller shows
// "ERR").
std::string FormatNumberText(std::string_view _format, const FormatNumber& _value);

}  // namespace foundation
