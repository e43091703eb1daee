#pragma once

namespace drawing {

// A pixel coordinate of a computed position: saturated at the 32-bit ends, 0 for NaN. The value
// is truncated; round it first where rounding is wanted.
int SaturatedPixel(double _value);

// Rounded to the nearest pixel, halves to even, then saturated as above.
int RoundedPixel(double _value);

}  // namespace drawing
