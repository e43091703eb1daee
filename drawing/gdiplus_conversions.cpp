/*
 * Converts colours and rectangles between their VCL and Qt forms, keeping no state.
 */
#include "drawing/gdiplus_conversions.h"

#include <cmath>

// TColor has red in its lowest byte where ARGB has blue, so the order turns round: 0xFF8000
// becomes 0xFF0080FF.
std::uint32_t GisGdipArgb(TColor color) {
  const TColor rgb = GisColorToRGB(color);
  const std::uint32_t r = rgb & 0xFF, g = (rgb >> 8) & 0xFF, b = (rgb >> 16) & 0xFF;
  return 0xFF000000u + r * 65536 + g * 256 + b;
}

QColor GisGdipQColor(std::uint32_t argb) {
  return QColor(static_cast<int>((argb >> 16) & 0xFF), static_cast<int>((argb >> 8) & 0xFF),
                static_cast<int>(argb & 0xFF), static_cast<int>(argb >> 24));
}

QRect GisGdipRectI(const TRect& rect) {
  return QRect(rect.Left, rect.Top, rect.Right - rect.Left, rect.Bottom - rect.Top);
}

QRectF GisGdipRectF(const TRect& rect) { return QRectF(GisGdipRectI(rect)); }

int GisRoundHalfEven(double value) { return static_cast<int>(std::nearbyint(value)); }

// Rounds the far edges, not the size: x 0.4 with width 1.2 ends at 1.6, so Right is 2, where
// rounding the width would give 1.
TRect GisGdipRectFromF(const QRectF& rect) {
  return {GisRoundHalfEven(rect.x()), GisRoundHalfEven(rect.y()),
          GisRoundHalfEven(rect.x() + rect.width()), GisRoundHalfEven(rect.y() + rect.height())};
}
