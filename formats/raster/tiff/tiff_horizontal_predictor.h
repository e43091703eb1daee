#pragma once

#include <cstdint>

// Undoes horizontal differencing in place: every sample becomes itself plus the same sample of
// the pixel before it, in whole samples of 8, 16 or 32 bits (other sizes are left alone).
void TiffUndoHorizontalDifferencing(uint8_t* _row, uint32_t _rowBytes, uint16_t _bitsPerSample,
                                    uint16_t _samplesPerPixel, bool _bigEndian);

// The above and raster::SwapRedBlue for a row of 8-bit RGB pixels in one pass, from _in to _out (the same row
// or apart): the sums run in registers and each pixel is stored once, as blue, green, red.
void TiffUndoDifferencingToBlueGreenRed(const uint8_t* _in, uint8_t* _out, uint32_t _pixels);
