#pragma once

#include "drawing/vcl_types.h"
#include "foundation/pixel_buffer.h"

namespace viewer {

// Copies the bitmap's pixels into `_pixels` (24 bits, blue, green, red), which takes the bitmap's
// size; its memory is kept when the size stays, so that one buffer serves every tile.
void CopyBitmapPixels(const TBitmap& _bitmap, TGIS_PixelBuffer& _pixels);

}  // namespace viewer
