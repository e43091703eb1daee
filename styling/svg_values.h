#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

// Readers of the attribute values of SVG drawings. They follow SVG 1.1 where they read a value
// at all, with the engine's own tolerances: colours and lengths never fail (an unreadable part
// gives black or 0), while number lists and transform arguments raise EConvertError on a field
// that is not a number, which ends the load of the drawing.

// An affine map [a, b, c, d, e, f]: (x, y) goes to (a·x + c·y + e, b·x + d·y + f).
using TSvgMatrix = std::array<double, 6>;
inline constexpr TSvgMatrix kSvgIdentity{1, 0, 0, 1, 0, 0};

// To the nearest integer, halves to even; NaN gives 0 and values beyond ±2^29 are held there,
// so that sums and differences of such values stay within 32 bits.
std::int32_t svgRoundToInt(double _value);

// False exactly for "none" (case matters).
bool svgIsNotNone(std::string_view _value);
// "#rgb", "#rrggbb", "rgb(r, g, b)" or a colour keyword (any case); black otherwise. Black is
// delivered as $010101, as every engine colour is.
std::uint32_t svgParseColor(std::string_view _value);
// A number with an optional unit: "in", "cm", "mm" and "pt" are converted at 1440 units per
// inch; any other unit leaves the number as it is; an unreadable number is 0.
double svgParseLength(std::string_view _value);
// The number of the SVG grammar that starts at `_pos`, which is left after it: a sign, digits
// with at most one point, and an exponent only when digits follow its letter; so ".5.5" holds two
// numbers, "10-5" two and "1e-5" one. Raises EConvertError when no digit follows the sign or
// point.
double svgReadNumber(std::string_view _text, size_t& _pos);
// The numbers of a list separated by commas and blanks, or by nothing where the grammar needs no
// separator ("10-5"). Raises EConvertError on a field that holds anything else.
std::vector<double> svgParseNumbers(std::string_view _text);

// `_inner` applied first, then `_outer`.
TSvgMatrix svgMatrixMultiply(const TSvgMatrix& _inner, const TSvgMatrix& _outer);
// The matrix after the transform list `_value` ("matrix", "translate", "scale", "rotate",
// "skewX", "skewY"; other words are skipped) has been applied to `_matrix`, in the order written,
// so that the last transform written acts first on a point.
TSvgMatrix svgParseTrans(std::string_view _value, const TSvgMatrix& _matrix);
