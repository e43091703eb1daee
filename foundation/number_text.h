#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Reads a decimal number written with either "." or "," as decimal separator. The calling
// thread remembers which convention worked last and tries it first next time. Blanks around
// the number are ignored; thousand separators are not accepted. Raises EConvertError for a
// text that is no number in either convention. Never touches the process locale.
double GisStrToFloatTolerant(std::string_view text);

// The value in the general number format with "." as decimal separator whatever the locale:
// rounded to 15 significant digits, trailing zeros dropped; plain notation for
// 1E-4 <= |v| < 1E15, otherwise "d.dddE-x" (no "+", no leading exponent zeros). Zero is "0".
// Values so near the largest double that 15 digits would round beyond it are written with the
// digits that read back to them exactly, so every text written here reads back.
// NaN and infinities give "NAN", "INF" and "-INF", which GisStrToFloatTolerant reads back.
std::string GisFloatToDotStr(double value);

namespace foundation {

// Strict readers used by the value conversions: optional blanks, sign, digits, one decimal
// separator, exponent. Nothing is returned for a text that does not hold such a number (or
// whose value is out of range); *beyondRange, when given, tells the second case from the first:
// a well-formed number too large for a double.
std::optional<double> TryTextToFloat(std::string_view text, char decimalSeparator,
                                     bool* beyondRange = nullptr);
// The general number format with the given significant digits (1..17) and "." as separator:
// plain notation for 1E-4 <= |v| < 10^digits, otherwise exponent form.
std::string FloatToGeneralText(double value, int significantDigits);
// The same text appended to `out`.
void AppendGeneralText(std::string& out, double value, int significantDigits);
// GisFloatToDotStr's text appended to `out`: a writer of millions of numbers makes no string
// for each.
void AppendFloatDotStr(std::string& out, double value);
// Decimal integer (optional blanks and sign) or "$"/"0x" hexadecimal.
std::optional<std::int64_t> TryTextToInt64(std::string_view text);

}  // namespace foundation
