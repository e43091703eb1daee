#pragma once

// How the calculator writes and reads geographic angles and plain numbers (eastings, northings,
// heights). Every text here uses "." as decimal separator whatever the locale; readers take "."
// or ",".

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Degree notations, the value of `DegFormat`.
inline constexpr int kDegreesMinutesSeconds = 0;  // 52°34'45.112"N
inline constexpr int kDegreesMinutes = 1;         // 52°34.75187'N
inline constexpr int kDecimalDegrees = 2;         // 52.5791979°N

// The number in fixed-point form with `digits` decimals after rounding it to `precision`
// significant digits; when its integer part needs more than `precision` digits, the exponent
// form "d.dddE+x" with `precision` significant digits.
std::string FixedText(double value, int precision, int digits);

// Reads an angle such as "52 34 45.1123 N", "52°34.75187'N", "-52.5", "S 52 34 45": degrees,
// minutes and seconds, each optionally followed by its mark (degree sign, apostrophe, double
// quote) and parted by blanks or marks, with "." or "," as decimal separator. A hemisphere letter
// S or W, leading or trailing, or a leading "-" makes it negative. `Modulus` 90 reads a latitude,
// which must lie within -90..90; any other modulus a longitude-like angle, which wraps into
// -Modulus..Modulus (181 reads as -179). Minutes and seconds must be below 60. Returns 0 and sets
// `Tval` when the text read; returns 1 and leaves `Tval` as it was for an empty text and for a
// refused one: any character that is none of these ("56abc", "52.5.1") refuses the text. A text
// without digits reads as 0.
std::uint16_t StrtoDeg(std::string_view LatStr, int Modulus, double& Tval);

// The angle in notation `DMode` followed by its hemisphere mark: `Note` "NS" (or "ns") appends N
// or S, "EW" (or "ew") E or W, "+-" puts "+" or "-" in front; any other note writes no mark. An
// unknown notation writes no body (only the mark).
std::string DispDegs(int DMode, double TVar, std::string_view Note);

// The number at the start of the text, "," read as "."; 0 when the text starts with no number.
double GetEditVal(std::string_view EStr);

// The whole text, blanks around it aside, as one number in GetEditVal's form; nothing when
// anything else is in the text ("12abc", "3.5.1", "0x10") or the number lies beyond the range of
// a double.
std::optional<double> ReadNumber(std::string_view EStr);
