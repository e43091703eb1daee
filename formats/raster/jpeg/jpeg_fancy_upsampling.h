#pragma once

#include <cstdint>

// Subsampled chroma interpolated as libjpeg does by default ("fancy upsampling"): a triangle
// filter between each chroma sample and its nearest neighbours, weighted 3 to 1, horizontally
// (h2v1: 4:2:2), vertically (h1v2: 4:4:0) or both (h2v2: 4:2:0), with libjpeg's rounding. At
// the picture's edges a sample stands for its missing neighbour.
struct JpegChromaRows {
  // The stored row: pairs (Y, Cb, Y, Cr) of a layout subsampled across, or triples (Y, Cb, Cr)
  // of one subsampled only down, or fours (the first sample and three sampled down) of a
  // four-component frame.
  const uint8_t* row = nullptr;
  int32_t bytesPerPixel = 2;
  // Of fours: whether the three are subsampled across too (those of chroma column i at pixel 2i
  // and 2i + 1, `pixelBytes` 4).
  bool foursAcross = false;
  // Of a layout subsampled across: 2 at full size (a pair's four bytes for two pixels), 4 for a
  // reduced picture (Y, Cb, an unused byte, Cr for each pixel, two pixels sharing their chroma).
  int32_t pixelBytes = 2;
  // The stored row that holds the next nearest chroma row (above for the upper row of a chroma
  // row's two, below for the lower; the row itself at the picture's top and bottom), or null
  // where chroma is not subsampled down.
  const uint8_t* neighbour = nullptr;
  bool neighbourBelow = false;
  // Chroma samples of a row within the picture (half its width, rounded up, when subsampled
  // across).
  int32_t chromaWidth = 0;
};

// Writes Y, Cb and Cr of the pixels `first` to `first + count - 1` to `pixels`: triples for a
// `stride` of 3, or Y, Cb, an unused byte and Cr for 4; from fours, fours (`stride` 4). Fours
// subsampled across are interpolated by the same weights as pairs, on all three samples.
void JpegUpsampleChroma(const JpegChromaRows& rows, int32_t first, int32_t count, uint8_t* pixels,
                        int32_t stride = 3);
