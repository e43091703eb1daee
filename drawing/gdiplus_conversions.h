#pragma once

#include <QColor>
#include <QRectF>
#include <cstdint>

#include "drawing/vcl_types.h"

// Conversions of the GDI+ object layer: colours become opaque ARGB (system colours resolved
// first), rectangles become (X, Y, width, height), and floating rectangles come back rounded
// with halves to even.
std::uint32_t GisGdipArgb(TColor color);
QColor GisGdipQColor(std::uint32_t argb);
QRect GisGdipRectI(const TRect& rect);
QRectF GisGdipRectF(const TRect& rect);
TRect GisGdipRectFromF(const QRectF& rect);
int GisRoundHalfEven(double value);
