#pragma once

#include <cstdint>
#include <functional>

// The pixel rows of the bitmap a device paints into, open for change in place: bytes are blue,
// green, red[, alpha not premultiplied]. Code that blends into them reaches the bitmap's back
// end only through the device (TGIS_GDI::EditPixels) and this view.
struct TGIS_PixelRows {
  int Width = 0;
  int Height = 0;
  // 3 for 24-bit bitmaps, 4 for 32-bit ones; 0 without bitmap.
  int BytesPerPixel = 0;
  // Whether the bitmap is an antialiased device's transparent one (blend against black).
  bool Transparent = false;
  // The first byte of row `_row` counted from the top; nullptr outside the bitmap.
  std::function<std::uint8_t*(int _row)> Row;
};
