#pragma once

#include <array>
#include <cstdint>

#include "drawing/gdiplus_types.h"

// The 8 x 8 cell of every hatch style, as the platform's hatch brushes draw it: one byte a row
// from the top, the high bit the leftmost pixel, a set bit a pixel in the foreground colour. The
// cell repeats from the device's origin.
using TGIS_GdipHatchCell = std::array<std::uint8_t, 8>;
extern const std::array<TGIS_GdipHatchCell, gisGdipHatchStyleTotal> GisGdipHatchCells;
