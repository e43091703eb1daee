#include "formats/raster/jpeg/jpeg_mcu_writer.h"

#include "formats/raster/jpeg/jpeg_colour.h"
#include "formats/raster/jpeg/jpeg_triple_writer_avx2.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr int32_t kBlock = 64;

// Where pixel (x, y) of the MCU goes at `kStep`: its stored row and its first byte in the row.
// A kept two-byte pixel at a reduced step sits where full scale keeps the pair of column 2x.
template <int32_t kStep>
constexpr int32_t StoredRow(int32_t y) {
  return y / kStep;
}
template <int32_t kStep, int32_t kPixelBytes>
constexpr int32_t StoredByte(int32_t x) {
  return kPixelBytes != 2 ? kPixelBytes * (x / kStep) : kStep == 1 ? 2 * x : 4 * (x / kStep);
}

template <int32_t kStep>
void WriteGrey(const uint8_t* s, uint8_t* out, int64_t bytesPerLine) {
  for (int32_t y = 0; y < 8; y += kStep) {
    uint8_t* row = out + StoredRow<kStep>(y) * bytesPerLine;
    for (int32_t x = 0; x < 8; x += kStep) {
      uint8_t* at = row + StoredByte<kStep, 2>(x);
      at[0] = s[8 * y + x];
      if (x % 2 == 0) at[1] = at[3] = 128;
    }
  }
}

template <int32_t kStep>
void WriteColour1x1(const uint8_t* s, uint8_t* out, int64_t bytesPerLine) {
  for (int32_t y = 0; y < 8; y += kStep) {
    uint8_t* row = out + StoredRow<kStep>(y) * bytesPerLine;
    for (int32_t x = 0; x < 8; x += kStep) {
      const int32_t i = 8 * y + x;
      uint8_t* at = row + StoredByte<kStep, 3>(x);
      at[0] = s[i];
      at[1] = s[kBlock + i];
      at[2] = s[2 * kBlock + i];
    }
  }
}

// Two-byte layouts: `Luma(x, y)` and the pair's chroma index `Chroma(p, y)` into the Cb block
// (the Cr block follows it).
template <int32_t kStep, int32_t kWidth, int32_t kHeight, typename LumaIndex, typename ChromaIndex>
void WritePairs(const uint8_t* s, uint8_t* out, int64_t bytesPerLine, int32_t chromaBlock,
                LumaIndex luma, ChromaIndex chroma) {
  const uint8_t* cb = s + chromaBlock * kBlock;
  const uint8_t* cr = cb + kBlock;
  for (int32_t y = 0; y < kHeight; y += kStep) {
    uint8_t* row = out + StoredRow<kStep>(y) * bytesPerLine;
    for (int32_t x = 0; x < kWidth; x += kStep) {
      uint8_t* at = row + StoredByte<kStep, 2>(x);
      at[0] = s[luma(x, y)];
      if (x % 2 == 0) {
        const int32_t c = chroma(x / 2, y);
        at[1] = cb[c];
        at[3] = cr[c];
      }
    }
  }
}

// The common full-scale 2 × 2 MCU, row by row: each output row takes eight luminance samples
// from each of two blocks side by side and one chroma row shared by two output rows.
void WriteColour2x2Full(const uint8_t* s, uint8_t* out, int64_t bytesPerLine) {
  const uint8_t* cb = s + 4 * kBlock;
  const uint8_t* cr = cb + kBlock;
#if defined(__SSE2__)
  // Sixteen luminance bytes interleaved with the row's Cb, Cr pairs give the 32 bytes at once.
  for (int32_t y = 0; y < 16; ++y) {
    const uint8_t* left = s + (y / 8) * 2 * kBlock + (y % 8) * 8;
    const auto load8 = [](const uint8_t* at) {
      return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(at));
    };
    const __m128i luma = _mm_unpacklo_epi64(load8(left), load8(left + kBlock));
    const int32_t c = (y / 2) * 8;
    const __m128i chroma = _mm_unpacklo_epi8(load8(cb + c), load8(cr + c));
    __m128i* row = reinterpret_cast<__m128i*>(out + y * bytesPerLine);
    _mm_storeu_si128(row, _mm_unpacklo_epi8(luma, chroma));
    _mm_storeu_si128(row + 1, _mm_unpackhi_epi8(luma, chroma));
  }
#else
  for (int32_t y = 0; y < 16; ++y) {
    uint8_t* row = out + y * bytesPerLine;
    const uint8_t* left = s + (y / 8) * 2 * kBlock + (y % 8) * 8;
    const int32_t c = (y / 2) * 8;
    for (int32_t half = 0; half < 2; ++half) {
      const uint8_t* luma = left + half * kBlock;
      for (int32_t p = 0; p < 4; ++p) {
        row[0] = luma[2 * p];
        row[1] = cb[c + 4 * half + p];
        row[2] = luma[2 * p + 1];
        row[3] = cr[c + 4 * half + p];
        row += 4;
      }
    }
  }
#endif
}

template <int32_t kStep>
void WriteColour2x2(const uint8_t* s, uint8_t* out, int64_t bytesPerLine) {
  if constexpr (kStep == 1) {
    WriteColour2x2Full(s, out, bytesPerLine);
  } else {
    WritePairs<kStep, 16, 16>(
        s, out, bytesPerLine, 4,
        [](int32_t x, int32_t y) { return ((y / 8) * 2 + x / 8) * kBlock + (y % 8) * 8 + x % 8; },
        [](int32_t p, int32_t y) { return (y / 2) * 8 + p; });
  }
}

// At a reduced step the chroma transform has the step of the pixels, so a chroma sample still
// covers two kept pixels side by side: a pair of kept pixels takes the sample of its first.
template <int32_t kStep>
void WriteColour2x1(const uint8_t* s, uint8_t* out, int64_t bytesPerLine) {
  WritePairs<kStep, 16, 8>(
      s, out, bytesPerLine, 2,
      [](int32_t x, int32_t y) { return (x / 8) * kBlock + y * 8 + x % 8; },
      [](int32_t p, int32_t y) { return y * 8 + p / kStep * kStep; });
}

// Each pixel keeps its own Cb and Cr: a chroma row covers two pixel rows and every column. At a
// reduced step the chroma transform has the step of the pixels, so two kept rows share a sample.
template <int32_t kStep>
void WriteColour1x2(const uint8_t* s, uint8_t* out, int64_t bytesPerLine) {
  const uint8_t* cb = s + 2 * kBlock;
  const uint8_t* cr = cb + kBlock;
  for (int32_t y = 0; y < 16; y += kStep) {
    uint8_t* row = out + StoredRow<kStep>(y) * bytesPerLine;
    const uint8_t* luma = s + (y / 8) * kBlock + (y % 8) * 8;
    const int32_t chroma = (y / 2) / kStep * kStep * 8;
    for (int32_t x = 0; x < 8; x += kStep) {
      uint8_t* at = row + StoredByte<kStep, 3>(x);
      at[0] = luma[x];
      at[1] = cb[chroma + x];
      at[2] = cr[chroma + x];
    }
  }
}

template <int32_t kStep, JpegInk kInk>
void WriteInk1x1(const uint8_t* s, uint8_t* out, int64_t bytesPerLine) {
  for (int32_t y = 0; y < 8; y += kStep) {
    uint8_t* row = out + StoredRow<kStep>(y) * bytesPerLine;
    for (int32_t x = 0; x < 8; x += kStep) {
      const int32_t i = 8 * y + x;
      JpegPutInk<kInk>(s[i], s[kBlock + i], s[2 * kBlock + i], s[3 * kBlock + i],
                       row + StoredByte<kStep, 3>(x));
    }
  }
}

// Four-component frames subsampled (the first component's blocks, then the three others' one
// each): the four samples of every kept pixel as they are, `Luma(x, y)` indexing the first
// component's blocks and `Chroma(x, y)` each of the others', whose sample a kept pixel shares as
// in the layouts of three components.
template <int32_t kStep, int32_t kWidth, int32_t kHeight, typename LumaIndex, typename ChromaIndex>
void WriteFours(const uint8_t* s, uint8_t* out, int64_t bytesPerLine, int32_t chromaBlock,
                LumaIndex luma, ChromaIndex chroma) {
  const uint8_t* second = s + chromaBlock * kBlock;
  for (int32_t y = 0; y < kHeight; y += kStep) {
    uint8_t* row = out + StoredRow<kStep>(y) * bytesPerLine;
    for (int32_t x = 0; x < kWidth; x += kStep) {
      uint8_t* at = row + StoredByte<kStep, 4>(x);
      const int32_t c = chroma(x, y);
      at[0] = s[luma(x, y)];
      at[1] = second[c];
      at[2] = second[kBlock + c];
      at[3] = second[2 * kBlock + c];
    }
  }
}

template <int32_t kStep>
void WriteFour1x2(const uint8_t* s, uint8_t* out, int64_t bytesPerLine) {
  WriteFours<kStep, 8, 16>(
      s, out, bytesPerLine, 2,
      [](int32_t x, int32_t y) { return (y / 8) * kBlock + (y % 8) * 8 + x; },
      [](int32_t x, int32_t y) { return (y / 2) / kStep * kStep * 8 + x; });
}

template <int32_t kStep>
void WriteFour2x1(const uint8_t* s, uint8_t* out, int64_t bytesPerLine) {
  WriteFours<kStep, 16, 8>(
      s, out, bytesPerLine, 2,
      [](int32_t x, int32_t y) { return (x / 8) * kBlock + y * 8 + x % 8; },
      [](int32_t x, int32_t y) { return y * 8 + (x / 2) / kStep * kStep; });
}

template <int32_t kStep>
void WriteFour2x2(const uint8_t* s, uint8_t* out, int64_t bytesPerLine) {
  WriteFours<kStep, 16, 16>(
      s, out, bytesPerLine, 4,
      [](int32_t x, int32_t y) { return ((y / 8) * 2 + x / 8) * kBlock + (y % 8) * 8 + x % 8; },
      [](int32_t x, int32_t y) { return (y / 2) * 8 + x / 2; });
}

template <T_fnWrite W1, T_fnWrite W2, T_fnWrite W4, T_fnWrite W8>
T_fnWrite Pick(int32_t step) {
  switch (step) {
    case 2:
      return W2;
    case 4:
      return W4;
    case 8:
      return W8;
    default:
      return W1;
  }
}

// The ink writers of 4:4:4.
template <JpegInk kInk>
T_fnWrite InkWriter(int32_t step) {
  return Pick<WriteInk1x1<1, kInk>, WriteInk1x1<2, kInk>, WriteInk1x1<4, kInk>,
              WriteInk1x1<8, kInk>>(step);
}

}  // namespace

namespace jpeg_mcu_writer {

bool WritesInk(JpegLayout layout) { return layout != JpegLayout::Grey; }

T_fnWrite For(JpegLayout layout, int32_t step, JpegInk ink) {
  if (ink != JpegInk::None) {
    switch (layout) {
      case JpegLayout::Colour1x1:
        switch (ink) {
          case JpegInk::Ycck: return InkWriter<JpegInk::Ycck>(step);
          case JpegInk::PlainCmyk: return InkWriter<JpegInk::PlainCmyk>(step);
          case JpegInk::PlainYcck: return InkWriter<JpegInk::PlainYcck>(step);
          default: return InkWriter<JpegInk::Cmyk>(step);
        }
      case JpegLayout::Colour1x2:
        return Pick<WriteFour1x2<1>, WriteFour1x2<2>, WriteFour1x2<4>, WriteFour1x2<8>>(step);
      case JpegLayout::Colour2x1:
        return Pick<WriteFour2x1<1>, WriteFour2x1<2>, WriteFour2x1<4>, WriteFour2x1<8>>(step);
      case JpegLayout::Colour2x2:
        return Pick<WriteFour2x2<1>, WriteFour2x2<2>, WriteFour2x2<4>, WriteFour2x2<8>>(step);
      case JpegLayout::Grey:
        break;
    }
  }
  switch (layout) {
    case JpegLayout::Grey:
      return Pick<WriteGrey<1>, WriteGrey<2>, WriteGrey<4>, WriteGrey<8>>(step);
    case JpegLayout::Colour1x1:
      if (step == 1)
        if (const T_fnWrite shuffled = jpeg_triple_writer_avx2::FullScaleIfAvailable(layout))
          return shuffled;
      return Pick<WriteColour1x1<1>, WriteColour1x1<2>, WriteColour1x1<4>, WriteColour1x1<8>>(step);
    case JpegLayout::Colour1x2:
      if (step == 1)
        if (const T_fnWrite shuffled = jpeg_triple_writer_avx2::FullScaleIfAvailable(layout))
          return shuffled;
      return Pick<WriteColour1x2<1>, WriteColour1x2<2>, WriteColour1x2<4>, WriteColour1x2<8>>(step);
    case JpegLayout::Colour2x1:
      return Pick<WriteColour2x1<1>, WriteColour2x1<2>, WriteColour2x1<4>, WriteColour2x1<8>>(step);
    case JpegLayout::Colour2x2:
      return Pick<WriteColour2x2<1>, WriteColour2x2<2>, WriteColour2x2<4>, WriteColour2x2<8>>(step);
  }
  return WriteGrey<1>;
}

int32_t StoredPixelBytes(JpegLayout layout, int32_t step, int32_t components) {
  if (components == 4 && layout != JpegLayout::Colour1x1) return 4;
  const int32_t bytes = JpegLayoutOf(layout).bytesPerPixel;
  return bytes == 3 || step == 1 ? bytes : 4;
}

int32_t IdctStep(JpegLayout layout, int32_t scale) {
  if (layout == JpegLayout::Colour2x2) return scale <= 2 ? 1 : scale / 2;
  return scale;
}

}  // namespace jpeg_mcu_writer
