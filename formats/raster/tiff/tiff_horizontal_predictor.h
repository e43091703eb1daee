#pragma once

#include <cstdint>
#include <vector>

// Undoes horizontal differencing in place: every sample becomes itself plus the same sample of
// the pixel before it, in whole samples of 8, 16, 32 or 64 bits (other sizes are left alone).
void TiffUndoHorizontalDifferencing(uint8_t* _row, uint32_t _rowBytes, uint16_t _bitsPerSample,
                                    uint16_t _samplesPerPixel, bool _bigEndian);

// Undoes the floating-point predictor in place: the row's bytes are summed from left to right a
// pixel apart (modulo 256), and then hold byte planes, the most significant bytes of all samples
// first; each sample is put together again in the file's byte order. _planes is work space,
// grown to the row. Samples of 2, 3, 4 or 8 bytes; other sizes are left alone.
void TiffUndoFloatingPointDifferencing(uint8_t* _row, uint32_t _rowBytes, uint16_t _bitsPerSample,
                                       uint16_t _samplesPerPixel, bool _bigEndian,
                                       std::vector<uint8_t>& _planes);

// The above and raster::SwapRedBlue for a row of 8-bit RGB pixels in one pass, from _in to _out (the same row
// or apart): the sums run in registers and each pixel is stored once, as blue, green, red.
void TiffUndoDifferencingToBlueGreenRed(const uint8_t* _in, uint8_t* _out, uint32_t _pixels);
