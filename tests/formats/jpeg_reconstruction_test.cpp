// Colour conversion, the inverse DCT, output modes and the strip plan.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "formats/raster/jpeg/jpeg_colour.h"
#include "formats/raster/jpeg/jpeg_idct.h"
#include "formats/raster/jpeg/jpeg_idct_block.h"
#include "formats/raster/jpeg/jpeg_mcu_writer.h"
#include "formats/raster/jpeg/jpeg_pair_converter.h"
#include "formats/raster/jpeg/jpeg_row_converter.h"
#include "formats/raster/jpeg/jpeg_standard_tables.h"
#include "foundation/stream.h"
#include "tests/formats/jpeg_test_support.h"

namespace {

using jpeg_test::StreamBuilder;

TEST(JpegColour, YCbCrExamples) {
  struct Case {
    int y, cb, cr, r, g, b;
  };
  const Case cases[] = {{255, 128, 128, 255, 255, 255},
                        {0, 255, 255, 178, 0, 225},
                        {128, 0, 255, 255, 81, 0},
                        {128, 128, 128, 128, 128, 128}};
  for (const Case& c : cases) {
    const JpegRgb rgb = JpegYCbCrToRgb(c.y, c.cb, c.cr);
    EXPECT_EQ(JpegClampByte(rgb.r), c.r) << c.y << " " << c.cb << " " << c.cr;
    EXPECT_EQ(JpegClampByte(rgb.g), c.g) << c.y << " " << c.cb << " " << c.cr;
    EXPECT_EQ(JpegClampByte(rgb.b), c.b) << c.y << " " << c.cb << " " << c.cr;
  }
  // The unlimited values show each chroma term rounded as djpeg's tables round it.
  EXPECT_EQ(JpegYCbCrToRgb(0, 255, 255).g, -134);
  EXPECT_EQ(JpegYCbCrToRgb(128, 0, 255).r, 306);
  EXPECT_EQ(JpegYCbCrToRgb(128, 0, 255).b, -99);
}

// Every chroma pair against djpeg's tables: weights scaled by 2^16 and rounded to integers, each
// term rounded half up (green from the sum of its two products).
TEST(JpegColour, ChromaTermsAreTheReferenceTables) {
  const auto fix = [](double w) { return static_cast<int64_t>(w * 65536 + 0.5); };
  const auto term = [](int64_t sum) { return static_cast<int32_t>((sum + 32768) >> 16); };
  for (int32_t cb = 0; cb < 256; ++cb) {
    for (int32_t cr = 0; cr < 256; ++cr) {
      const JpegRgb c = JpegYCbCrToRgb(0, cb, cr);
      ASSERT_EQ(c.r, term(fix(1.402) * (cr - 128))) << cb << " " << cr;
      ASSERT_EQ(c.g, term(-fix(0.34414) * (cb - 128) - fix(0.71414) * (cr - 128)))
          << cb << " " << cr;
      ASSERT_EQ(c.b, term(fix(1.772) * (cb - 128))) << cb << " " << cr;
    }
  }
}

// Whole rows of pixel pairs go through faster loops than single pixels; every luminance with
// every chroma pair must give the bytes of the per-pixel conversion, through each of them.
TEST(JpegColour, FullScaleRowsMatchThePerPixelConversion) {
  std::vector<uint8_t> row(4 * 256 * 256);
  for (int32_t y = 0; y < 256; y += 5) {
    for (int32_t cb = 0; cb < 256; ++cb) {
      for (int32_t cr = 0; cr < 256; ++cr) {
        uint8_t* pair = row.data() + 4 * (256 * cb + cr);
        pair[0] = static_cast<uint8_t>(y);
        pair[1] = static_cast<uint8_t>(cb);
        pair[2] = static_cast<uint8_t>(255 - y);
        pair[3] = static_cast<uint8_t>(cr);
      }
    }
    JpegRowRequest request{};
    request.row = row.data();
    request.bytesPerPixel = 2;
    request.scale = 1;
    request.count = 2 * 256 * 256;
    std::vector<uint8_t> expected(3 * static_cast<size_t>(request.count));
    for (int32_t i = 0; i < request.count; ++i) {
      const uint8_t* pair = row.data() + 4 * (i / 2);
      const JpegRgb c = JpegYCbCrToRgb(pair[2 * (i % 2)], pair[1], pair[3]);
      uint8_t* e = expected.data() + 3 * i;
      e[0] = JpegClampByte(c.b), e[1] = JpegClampByte(c.g), e[2] = JpegClampByte(c.r);
    }
    std::vector<uint8_t> out(expected.size());
    ASSERT_EQ(JpegConvertRow(request, out.data()), 3 * request.count);
    EXPECT_EQ(out, expected) << "luminance " << y;
    // Each converter the machine runs, also on a row that ends inside its widest step.
    for (const T_fnConvertPairs convert : JpegPairConverters()) {
      for (const int32_t pairs : {request.count / 2, 21}) {
        std::fill(out.begin(), out.end(), 0);
        EXPECT_EQ(convert(row.data(), pairs, out.data()), out.data() + 6 * pairs);
        EXPECT_TRUE(std::equal(out.begin(), out.begin() + 6 * pairs, expected.begin()))
            << "luminance " << y << ", " << pairs << " pairs";
      }
    }
  }
}

// Three-byte rows convert each pixel on its own: every luminance (in steps) with every chroma pair,
// at full and at reduced scale, must give the bytes of the per-pixel conversion.
TEST(JpegColour, ThreeByteRowsMatchThePerPixelConversion) {
  std::vector<uint8_t> row(3 * 256 * 256);
  for (int32_t y = 0; y < 256; y += 5) {
    for (int32_t i = 0; i < 256 * 256; ++i) {
      row[3 * i] = static_cast<uint8_t>(y);
      row[3 * i + 1] = static_cast<uint8_t>(i >> 8);
      row[3 * i + 2] = static_cast<uint8_t>(i & 255);
    }
    for (const int32_t scale : {1, 4}) {
      JpegRowRequest request{};
      request.row = row.data();
      request.bytesPerPixel = 3;
      request.scale = scale;
      request.first = 3;
      request.count = 256 * 256 / scale - request.first;
      std::vector<uint8_t> expected;
      for (int32_t i = 0; i < request.count; ++i) {
        const uint8_t* p = row.data() + 3 * static_cast<size_t>(request.first + i) * scale;
        const JpegRgb c = JpegYCbCrToRgb(p[0], p[1], p[2]);
        expected.insert(expected.end(),
                        {JpegClampByte(c.b), JpegClampByte(c.g), JpegClampByte(c.r)});
      }
      std::vector<uint8_t> out(expected.size());
      ASSERT_EQ(JpegConvertRow(request, out.data()), 3 * request.count);
      EXPECT_EQ(out, expected) << "luminance " << y << ", scale " << scale;
    }
  }
}

// A reduced picture of a two-byte layout keeps each pixel in a pair of its own (Y, Cb, an unused
// byte, Cr), read at every second column: whole rows of them go through a faster loop than single
// pixels, and must give the bytes of the per-pixel conversion from any first pixel.
TEST(JpegColour, ReducedTwoByteRowsMatchThePerPixelConversion) {
  std::vector<uint8_t> row(4 * 256 * 256);
  for (int32_t y = 0; y < 256; y += 5) {
    for (int32_t i = 0; i < 256 * 256; ++i) {
      uint8_t* pixel = row.data() + 4 * i;
      pixel[0] = static_cast<uint8_t>(y);
      pixel[1] = static_cast<uint8_t>(i >> 8);
      pixel[2] = static_cast<uint8_t>(255 - y);
      pixel[3] = static_cast<uint8_t>(i & 255);
    }
    for (const int32_t first : {0, 5}) {
      JpegRowRequest request{};
      request.row = row.data();
      request.bytesPerPixel = 2;
      request.scale = 2;
      request.first = first;
      request.count = 256 * 256 - first - 3;
      std::vector<uint8_t> expected;
      for (int32_t i = 0; i < request.count; ++i) {
        const uint8_t* p = row.data() + 4 * static_cast<size_t>(first + i);
        const JpegRgb c = JpegYCbCrToRgb(p[0], p[1], p[3]);
        expected.insert(expected.end(),
                        {JpegClampByte(c.b), JpegClampByte(c.g), JpegClampByte(c.r)});
      }
      std::vector<uint8_t> out(expected.size());
      ASSERT_EQ(JpegConvertRow(request, out.data()), 3 * request.count);
      EXPECT_EQ(out, expected) << "luminance " << y << ", first " << first;
    }
  }
}

TEST(JpegIdct, ZeroBlockIsMidGreyAtEveryStep) {
  const std::array<int32_t, 64> zero{};
  std::array<uint16_t, 64> quant;
  quant.fill(7);
  for (int32_t step : {1, 2, 4, 8}) {
    std::array<uint8_t, 64> samples;
    samples.fill(0);
    jpeg_idct::ForStep(step)(zero.data(), 63, quant.data(), samples.data());
    for (int32_t r = 0; r < 8; r += step)
      for (int32_t c = 0; c < 8; c += step) EXPECT_EQ(samples[8 * r + c], 128) << step;
  }
}

// The full-scale transforms work on several columns at once; each, and its twin fed with blocks
// dequantised by the decoder, must give the reference transform's bytes for sparse and
// dense blocks, flat rows and columns, and values at the limits, whether told the exact last
// coefficient or only that none follows index 63. So must the fast reduced transforms and their
// twins give the scalar ones' samples.
TEST(JpegIdct, SimdTransformMatchesTheReference) {
  const T_fnIdct reference = jpeg_idct::ReferenceForStep(1);
  const std::vector<T_fnIdct> transforms = jpeg_idct::FullScaleTransforms();
  ASSERT_FALSE(transforms.empty());
  uint32_t noise = 2024;
  auto next = [&noise] {
    noise = noise * 1664525u + 1013904223u;
    return noise >> 8;
  };
  std::array<uint16_t, 64> quant;
  int32_t mismatches = 0;
  for (int32_t trial = 0; trial < 20000; ++trial) {
    for (auto& q : quant) q = static_cast<uint16_t>(1 + next() % (trial % 4 == 0 ? 255 : 16));
    std::array<int32_t, 64> coefficients{};
    const int32_t used = 1 + static_cast<int32_t>(next() % 64);
    const int32_t range = trial % 3 == 0 ? 2048 : 64;
    for (int32_t k = 0; k < used; ++k)
      if (next() % 3 != 0) coefficients[k] = static_cast<int32_t>(next() % (2 * range)) - range;
    if (trial % 5 == 0) coefficients[next() % 64] = trial % 2 ? 32767 : -32768;
    int32_t last = 63;
    while (last > 0 && coefficients[last] == 0) --last;
    std::array<uint8_t, 64> expected{};
    reference(coefficients.data(), 63, quant.data(), expected.data());
    std::array<int32_t, 64> dequantized{};
    for (int32_t k = 0; k < 64; ++k)
      dequantized[jpeg_tables::kZigZagToNatural[k]] =
          jpeg_idct_block::Dequantize(coefficients[k], quant[k]);
    for (const T_fnIdct fast : transforms) {
      const T_fnIdctDequantized twin = jpeg_idct::DequantizedTwin(fast);
      for (const int32_t told : {last, 63}) {
        std::array<uint8_t, 64> got{};
        fast(coefficients.data(), told, quant.data(), got.data());
        mismatches += got != expected;
        if (twin == nullptr) continue;
        got.fill(0);
        twin(dequantized.data(), told, got.data());
        mismatches += got != expected;
      }
    }
    for (const int32_t step : {2, 4, 8}) {
      std::array<uint8_t, 64> reduced{}, got{}, fromTwin{};
      jpeg_idct::ReferenceForStep(step)(coefficients.data(), 63, quant.data(), reduced.data());
      const T_fnIdct fast = jpeg_idct::ForStep(step);
      fast(coefficients.data(), last, quant.data(), got.data());
      const T_fnIdctDequantized twin = jpeg_idct::DequantizedTwin(fast);
      if (twin != nullptr) twin(dequantized.data(), last, fromTwin.data());
      for (int32_t r = 0; r < 8; r += step) {
        for (int32_t c = 0; c < 8; c += step) {
          mismatches += got[8 * r + c] != reduced[8 * r + c];
          if (twin != nullptr) mismatches += fromTwin[8 * r + c] != reduced[8 * r + c];
        }
      }
    }
  }
  EXPECT_EQ(mismatches, 0);
}

// Blocks a valid stream can hold (every dequantised term within the transforms' limit) whose
// first pass passes 16 bits: a quantisation value raised from 7 to 130 scales a photo's term by
// 18. Every full-scale transform, its twin and the reference must give the exact inverse DCT's
// samples, rounded and limited to 0-255, within the integer transform's rounding.
TEST(JpegIdct, LargeFirstPassValuesFollowTheExactTransform) {
  struct Term {
    int32_t row, column, value;
  };
  const std::vector<std::vector<Term>> cases = {
      {{1, 1, 4000}},
      {{0, 0, -300}, {1, 1, 3250}, {0, 1, 120}, {2, 0, -45}},
      {{0, 1, 4095}, {1, 0, -4095}, {0, 0, 1016}},
      {{0, 3, 4095}, {0, 5, -4095}, {0, 7, 4095}, {3, 3, -2000}},
      {{7, 7, -4095}, {6, 7, 4095}, {7, 6, 4095}, {5, 5, 1234}},
  };
  std::array<int32_t, 64> naturalToZigZag{};
  for (int32_t k = 0; k < 64; ++k) naturalToZigZag[jpeg_tables::kZigZagToNatural[k]] = k;
  std::array<uint16_t, 64> quant;
  quant.fill(1);
  std::vector<T_fnIdct> transforms = jpeg_idct::FullScaleTransforms();
  transforms.push_back(jpeg_idct::ReferenceForStep(1));
  for (size_t c = 0; c < cases.size(); ++c) {
    std::array<int32_t, 64> coefficients{}, dequantized{};
    for (const Term& t : cases[c]) {
      coefficients[naturalToZigZag[8 * t.row + t.column]] = t.value;
      dequantized[8 * t.row + t.column] = t.value;
    }
    std::array<double, 64> exact{};
    for (int32_t y = 0; y < 8; ++y) {
      for (int32_t x = 0; x < 8; ++x) {
        double sum = 0;
        for (const Term& t : cases[c]) {
          const double cu = t.column == 0 ? M_SQRT1_2 : 1, cv = t.row == 0 ? M_SQRT1_2 : 1;
          sum += cu * cv * t.value * std::cos((2 * x + 1) * t.column * M_PI / 16) *
                 std::cos((2 * y + 1) * t.row * M_PI / 16);
        }
        exact[8 * y + x] = std::clamp(std::round(sum / 4 + 128), 0.0, 255.0);
      }
    }
    for (const T_fnIdct transform : transforms) {
      std::array<uint8_t, 64> got{}, fromTwin{};
      transform(coefficients.data(), 63, quant.data(), got.data());
      const T_fnIdctDequantized twin = jpeg_idct::DequantizedTwin(transform);
      if (twin != nullptr) twin(dequantized.data(), 63, fromTwin.data());
      for (int32_t i = 0; i < 64; ++i) {
        EXPECT_NEAR(got[i], exact[i], 1) << "case " << c << ", sample " << i;
        if (twin != nullptr) {
          EXPECT_NEAR(fromTwin[i], exact[i], 1) << "twin, case " << c << ", sample " << i;
        }
      }
    }
  }
}

// A reduced sample stands for its square of the full block: at 1/8 it is the block's mean, and
// at 1/2 and 1/4 it follows the square's mean closely on a smooth block.
TEST(JpegIdct, ReducedTransformsGiveTheMeansOfTheirSquares) {
  std::array<uint16_t, 64> quant;
  quant.fill(1);
  // A smooth block: the low frequencies only, zig-zag indexes 0 to 5.
  std::array<int32_t, 64> coefficients{};
  const int32_t low[] = {300, -40, 25, 12, -9, 6};
  for (int32_t k = 0; k < 6; ++k) coefficients[k] = low[k];
  std::array<uint8_t, 64> full;
  jpeg_idct::ForStep(1)(coefficients.data(), 5, quant.data(), full.data());
  for (int32_t step : {2, 4, 8}) {
    std::array<uint8_t, 64> reduced{};
    jpeg_idct::ForStep(step)(coefficients.data(), 63, quant.data(), reduced.data());
    for (int32_t r = 0; r < 8; r += step) {
      for (int32_t c = 0; c < 8; c += step) {
        double mean = 0;
        for (int32_t y = r; y < r + step; ++y)
          for (int32_t x = c; x < c + step; ++x) mean += full[8 * y + x];
        mean /= step * step;
        EXPECT_NEAR(reduced[8 * r + c], mean, step == 8 ? 1.0 : 2.0)
            << step << ": " << r << "," << c;
      }
    }
  }
  // A DC-only block is flat: DC 80 with quantisation 1 lifts every sample by 10, at every scale.
  std::array<int32_t, 64> dc{};
  dc[0] = 80;
  for (int32_t step : {1, 2, 4, 8}) {
    std::array<uint8_t, 64> flat{};
    jpeg_idct::ForStep(step)(dc.data(), 0, quant.data(), flat.data());
    for (int32_t r = 0; r < 8; r += step)
      for (int32_t c = 0; c < 8; c += step) EXPECT_EQ(flat[8 * r + c], 138) << step;
  }
}

// The 4:4:4 writer puts each pixel's Y, Cb and Cr side by side, whichever form this machine runs.
TEST(JpegMcuWriter, FullScaleTriplesInterleaveTheThreeBlocks) {
  std::array<uint8_t, 3 * 64> samples;
  for (int32_t i = 0; i < 3 * 64; ++i) samples[i] = static_cast<uint8_t>(i);
  constexpr int64_t kLine = 30;
  std::array<uint8_t, 8 * kLine> out;
  out.fill(0xEE);
  jpeg_mcu_writer::For(JpegLayout::Colour1x1, 1)(samples.data(), out.data(), kLine);
  for (int32_t y = 0; y < 8; ++y) {
    for (int32_t x = 0; x < 8; ++x)
      for (int32_t c = 0; c < 3; ++c)
        EXPECT_EQ(out[y * kLine + 3 * x + c], 64 * c + 8 * y + x) << y << "," << x << "," << c;
    for (int64_t past = 24; past < kLine; ++past) EXPECT_EQ(out[y * kLine + past], 0xEE);
  }
}

TEST(JpegTables, StandardTableCounts) {
  int32_t dc = 0, ac = 0;
  for (uint8_t n : jpeg_tables::kDefaultDcCounts) dc += n;
  for (uint8_t n : jpeg_tables::kDefaultAcCounts) ac += n;
  EXPECT_EQ(dc, 12);
  EXPECT_EQ(ac, 162);
  EXPECT_EQ(jpeg_tables::kDefaultAcSymbols[0], 0x00);
  EXPECT_EQ(jpeg_tables::kDefaultAcSymbols[31], 0xF0);
  EXPECT_EQ(jpeg_tables::kDefaultAcSymbols[161], 0xFA);
  EXPECT_EQ(jpeg_tables::kDefaultQuantization[14], 50);
  EXPECT_EQ(jpeg_tables::kDefaultQuantization[6], 24);
  EXPECT_EQ(jpeg_tables::kZigZagToNatural[2], 8);
  EXPECT_EQ(jpeg_tables::kZigZagToNatural[63], 63);
}

// Long codes whose first four bits differ (one 2-bit code, then 200 codes of 9 bits and 50 of
// 10 bits) decode to the symbols they were written for.
TEST(JpegHuffman, LongCodesOfAnyPrefixDecodeCanonically) {
  std::array<uint8_t, 17> counts{};
  counts[2] = 1;
  counts[9] = 200;
  counts[10] = 50;
  std::vector<uint8_t> symbols(251);
  for (int32_t i = 0; i < 251; ++i) symbols[i] = static_cast<uint8_t>(i);
  T_stHuffman table;
  table.Define(counts, symbols.data(), 251);

  // Canonical codes: '00'; then 9-bit codes from 128; then 10-bit codes from (128 + 200) * 2.
  auto codeOf = [](int32_t symbol) -> std::pair<uint32_t, int32_t> {
    if (symbol == 0) return {0, 2};
    if (symbol <= 200) return {static_cast<uint32_t>(128 + symbol - 1), 9};
    return {static_cast<uint32_t>(656 + symbol - 201), 10};
  };
  const std::vector<int32_t> message = {0, 1, 77, 128, 129, 200, 201, 250, 0, 64, 199, 230};
  std::vector<uint8_t> bytes;
  uint64_t acc = 0;
  int32_t bits = 0;
  for (int32_t s : message) {
    const auto [code, length] = codeOf(s);
    acc = (acc << length) | code;
    bits += length;
    while (bits >= 8) {
      const uint8_t byte = static_cast<uint8_t>(acc >> (bits - 8));
      bytes.push_back(byte);
      if (byte == 0xFF) bytes.push_back(0);
      bits -= 8;
    }
  }
  bytes.push_back(static_cast<uint8_t>(acc << (8 - bits)));
  TGIS_MemoryStream stream(bytes);
  JpegBitReader reader;
  reader.Start(&stream, 0, 64);
  for (int32_t s : message) EXPECT_EQ(table.Decode(reader), s);
}

// Coefficients read past several at a time are exactly the codes, with their value bits, that a
// 12-bit prefix holds one after another: found here from the canonical codes
// of the standard AC table, for every prefix and whatever bits follow it.
TEST(JpegHuffman, SkippedCoefficientsAreTheShortCodesAPrefixHolds) {
  std::array<uint8_t, 17> counts{};
  std::copy(jpeg_tables::kDefaultAcCounts.begin(), jpeg_tables::kDefaultAcCounts.end(),
            counts.begin() + 1);
  T_stHuffman table;
  table.Define(counts, jpeg_tables::kDefaultAcSymbols.data(),
               static_cast<int32_t>(jpeg_tables::kDefaultAcSymbols.size()));
  // symbolOf[length][code]: the symbol of each canonical code of up to 12 bits, -1 for none.
  std::vector<std::array<int32_t, 4096>> symbolOf(13);
  for (auto& row : symbolOf) row.fill(-1);
  int32_t code = 0, index = 0;
  for (int32_t length = 1; length <= 16; ++length, code *= 2)
    for (int32_t n = 0; n < counts[length]; ++n, ++code, ++index)
      if (length <= 12) symbolOf[length][code] = jpeg_tables::kDefaultAcSymbols[index];

  int32_t severalAtOnce = 0;
  for (uint32_t prefix = 0; prefix < 4096; ++prefix) {
    int32_t used = 0, places = 0, taken = 0;
    bool ended = false;
    while (!ended) {
      int32_t symbol = -1, length = 1;
      for (; length <= 12 && used + length <= 12 && symbol < 0; ++length)
        symbol = symbolOf[length][(prefix >> (12 - used - length)) & ((1u << length) - 1)];
      --length;
      if (symbol < 0 || symbol == 0xF0 || used + length + (symbol & 15) > 12) break;
      used += length + (symbol & 15);
      ++taken;
      if ((symbol & 15) == 0) {
        ended = true;
      } else {
        places += (symbol >> 4) + 1;
      }
    }
    const uint32_t expected = used == 0 ? 0 : (ended ? 1u << 11 : 0u) | places << 4 | used;
    for (const uint32_t tail : {0u, 15u})
      ASSERT_EQ(table.SkippedCoefficients(prefix << 4 | tail), expected) << prefix << " " << tail;
    if (taken > 1) ++severalAtOnce;
  }
  EXPECT_GT(severalAtOnce, 1000);
}

TEST(JpegOutput, GreyInDecodeModeThreeIsOneByteOfLuminance) {
  const std::vector<uint8_t> bytes = jpeg_test::ReadFile(jpeg_test::DataPath("small_grey.jpg"));
  TGIS_JPEGDecoder colour;
  jpeg_test::Open(colour, bytes);
  TGIS_JPEGDecoder grey;
  jpeg_test::Open(grey, bytes);
  grey.SetDecodeMode(3);
  for (int32_t y : {0, 13, 28}) {
    std::vector<uint8_t> bgr(37 * 3), one(37);
    ASSERT_EQ(colour.DecodeLine(bgr.data(), y, 0, 37), 37 * 3);
    ASSERT_EQ(grey.DecodeLine(one.data(), y, 0, 37), 37);
    for (int32_t x = 0; x < 37; ++x) {
      EXPECT_EQ(bgr[3 * x], bgr[3 * x + 1]);
      EXPECT_EQ(bgr[3 * x], bgr[3 * x + 2]);
      EXPECT_EQ(one[x], bgr[3 * x]);
    }
  }
}

TEST(JpegOutput, SkippedPixelsStartAtAnyColumn) {
  for (const char* file : {"small_422.jpg", "small_444.jpg", "small_420.jpg"}) {
    TGIS_JPEGDecoder decoder;
    jpeg_test::Open(decoder, jpeg_test::ReadFile(jpeg_test::DataPath(file)));
    std::vector<uint8_t> whole(37 * 3);
    ASSERT_EQ(decoder.DecodeLine(whole.data(), 5, 0, 37), 37 * 3);
    for (int32_t skip : {1, 2, 7}) {
      std::vector<uint8_t> part(37 * 3, 0);
      ASSERT_EQ(decoder.DecodeLine(part.data(), 5, skip, 5), 5 * 3);
      EXPECT_TRUE(std::equal(part.begin(), part.begin() + 15, whole.begin() + 3 * skip))
          << file << " skip " << skip;
    }
  }
}

TEST(JpegOutput, ComponentsJpegTwoCopiesStoredSamplesReversed) {
  const std::vector<uint8_t> bytes = jpeg_test::ReadFile(jpeg_test::DataPath("small_444.jpg"));
  TGIS_JPEGDecoder stored, reversed;
  stored.SetComponentsJpeg(1);
  reversed.SetComponentsJpeg(2);
  jpeg_test::Open(stored, bytes);
  jpeg_test::Open(reversed, bytes);
  std::vector<uint8_t> a(37 * 3), b(37 * 3);
  stored.DecodeLine(a.data(), 9, 0, 37);
  reversed.DecodeLine(b.data(), 9, 0, 37);
  for (int32_t x = 0; x < 37; ++x)
    for (int32_t c = 0; c < 3; ++c) EXPECT_EQ(a[3 * x + c], b[3 * x + 2 - c]);
  // Stored samples are Y, Cb, Cr: the disc's red is low in Cb and high in Cr.
  TGIS_JPEGDecoder converted;
  jpeg_test::Open(converted, bytes);
  std::vector<uint8_t> bgr(37 * 3);
  converted.DecodeLine(bgr.data(), 9, 0, 37);
  const JpegRgb rgb = JpegYCbCrToRgb(a[3 * 18], a[3 * 18 + 1], a[3 * 18 + 2]);
  EXPECT_EQ(bgr[3 * 18 + 2], JpegClampByte(rgb.r));
}

// An Adobe marker segment with its colour transform: 0 none, 1 YCbCr, 2 YCCK.
std::vector<int> AdobeMarker(int _transform) {
  return {0xFF, 0xEE, 0x00, 0x0E, 'A', 'd', 'o', 'b', 'e', 0, 100, 0, 0, 0, 0, _transform};
}

// Flat three-component pictures whose stored samples are (200, 56, 128), coded with the default
// tables (no DHT): the markers and component identifiers say whether those are red, green and
// blue or YCbCr, as other readers take them; a caller that sets the conversion decides alone.
TEST(JpegOutput, StoredColourFollowsTheStreamsMarkers) {
  const std::vector<int> jfif = {0xFF, 0xE0, 0x00, 0x10, 'J', 'F', 'I', 'F', 0, 1, 1,
                                 0,    0,    1,    0,    1,   0,   0};
  struct Case {
    const char* name;
    std::vector<int> marker;
    int ids[3];
    int luminanceSampling;  // 0x11 or 0x22
    int setConversion;      // -1: not set
    bool rgb;
  };
  const Case cases[] = {
      {"named R, G, B", {}, {'R', 'G', 'B'}, 0x11, -1, true},
      {"named R, G, B, subsampled", {}, {'R', 'G', 'B'}, 0x22, -1, true},
      {"Adobe, untransformed", AdobeMarker(0), {1, 2, 3}, 0x11, -1, true},
      {"Adobe, untransformed, subsampled", AdobeMarker(0), {1, 2, 3}, 0x22, -1, true},
      {"named 1, 2, 3", {}, {1, 2, 3}, 0x11, -1, false},
      {"JFIF before names R, G, B", jfif, {'R', 'G', 'B'}, 0x11, -1, false},
      {"Adobe, YCbCr, before names R, G, B", AdobeMarker(1), {'R', 'G', 'B'}, 0x11, -1, false},
      {"named R, G, B, the caller says YCbCr", {}, {'R', 'G', 'B'}, 0x11, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int size = c.luminanceSampling == 0x22 ? 16 : 8;
    StreamBuilder b;
    b.Soi();
    for (int byte : c.marker) b.Bytes({byte});
    b.Frame(0xC0, 8, size, size, {{c.ids[0], c.luminanceSampling, 0}, {c.ids[1], 0x11, 0},
                                  {c.ids[2], 0x11, 0}});
    b.Bytes({0xFF, 0xDA}).Word(12).Bytes({3, c.ids[0], 0x00, c.ids[1], 0x00, c.ids[2], 0x00, 0, 63, 0});
    // DC 64 × 9 / 8 above mid-grey, 64 × 9 / 8 below it, and mid-grey; further luminance
    // blocks repeat the first.
    if (size == 16) {
      b.Bytes({0xFD, 0x00, 0x00, 0x0F, 0xCF, 0xC0});
    } else {
      b.Bytes({0xFD, 0x00, 0xFC, 0xFC, 0x0F});
    }
    b.Bytes({0xFF, 0xD9});
    TGIS_JPEGDecoder decoder;
    if (c.setConversion >= 0) decoder.SetComponentsJpeg(c.setConversion);
    jpeg_test::Open(decoder, b.Done());
    const jpeg_test::Picture picture = jpeg_test::DecodeAll(decoder, 1);
    const JpegRgb ycc = JpegYCbCrToRgb(200, 56, 128);
    const int want[3] = {c.rgb ? 128 : JpegClampByte(ycc.b), c.rgb ? 56 : JpegClampByte(ycc.g),
                         c.rgb ? 200 : JpegClampByte(ycc.r)};
    for (int32_t y : {0, size - 1})
      for (int32_t x : {0, size - 1})
        for (int32_t channel = 0; channel < 3; ++channel)
          EXPECT_EQ(picture.At(x, y, channel), want[channel]) << x << "," << y << " " << channel;
  }
}

// Flat four-component pictures whose stored samples are (200, 56, 128, 200), coded with the
// default tables: ink amounts without an Adobe marker or with transform 0, YCbCr and black with
// transform 2; each of red, green and blue is the (inverted) ink times black / 255, rounded.
TEST(JpegOutput, FourComponentsAreInkScaledByBlack) {
  struct Case {
    const char* name;
    std::vector<int> marker;
    int firstSampling;  // 0x11 or 0x12
    bool ycck;
  };
  const Case cases[] = {{"no marker", {}, 0x11, false},
                        {"Adobe, untransformed", AdobeMarker(0), 0x11, false},
                        {"Adobe, YCCK", AdobeMarker(2), 0x11, true},
                        {"no marker, first component 1 x 2", {}, 0x12, false},
                        {"Adobe, YCCK, first component 1 x 2", AdobeMarker(2), 0x12, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int height = c.firstSampling == 0x12 ? 16 : 8;
    StreamBuilder b;
    b.Soi();
    for (int byte : c.marker) b.Bytes({byte});
    b.Frame(0xC0, 8, height, 8, {{1, c.firstSampling, 0}, {2, 0x11, 0}, {3, 0x11, 0}, {4, 0x11, 0}});
    b.Bytes({0xFF, 0xDA}).Word(14).Bytes({4, 1, 0x00, 2, 0x00, 3, 0x00, 4, 0x00, 0, 63, 0});
    if (height == 16) {
      b.Bytes({0xFD, 0x00, 0x0F, 0xCF, 0xC0, 0xFD, 0x00});
    } else {
      b.Bytes({0xFD, 0x00, 0xFC, 0xFC, 0x0F, 0xD0, 0x0F});
    }
    b.Bytes({0xFF, 0xD9});
    int ink[3] = {200, 56, 128};
    if (c.ycck) {
      const JpegRgb rgb = JpegYCbCrToRgb(200, 56, 128);
      ink[0] = 255 - JpegClampByte(rgb.r);
      ink[1] = 255 - JpegClampByte(rgb.g);
      ink[2] = 255 - JpegClampByte(rgb.b);
    }
    const int black = 200;
    const int want[3] = {static_cast<int>(std::lround(ink[2] * black / 255.0)),
                         static_cast<int>(std::lround(ink[1] * black / 255.0)),
                         static_cast<int>(std::lround(ink[0] * black / 255.0))};
    for (const int32_t scale : {1, 2, 8}) {
      TGIS_JPEGDecoder decoder;
      jpeg_test::Open(decoder, b.Done());
      const jpeg_test::Picture picture = jpeg_test::DecodeAll(decoder, scale);
      for (int32_t y : {0, picture.height - 1})
        for (int32_t channel = 0; channel < 3; ++channel)
          EXPECT_EQ(picture.At(picture.width - 1, y, channel), want[channel])
              << "1/" << scale << " row " << y << " channel " << channel;
    }
  }
}

// A grey 8 × 8 picture with a quantisation table of ones and no Huffman table: the default
// tables decode it, and their quantisation (9 for DC) replaces the file's. The data is DC
// category 1 ('01'), bit '1' (+1), end of block ('00').
TEST(JpegDefaults, StreamWithoutHuffmanTablesUsesTheDefaultTables) {
  StreamBuilder b;
  b.Soi().Bytes({0xFF, 0xDB}).Word(67).Bytes({0x00});
  for (int i = 0; i < 64; ++i) b.Bytes({1});
  b.Frame(0xC0, 8, 8, 8, {{1, 0x11, 0}});
  b.Bytes({0xFF, 0xDA}).Word(8).Bytes({1, 1, 0x00, 0, 63, 0}).Bytes({0x60, 0xFF, 0xD9});
  TGIS_JPEGDecoder decoder;
  jpeg_test::Open(decoder, b.Done());
  uint8_t row[8 * 3];
  ASSERT_EQ(decoder.DecodeLine(row, 3, 0, 8), 24);
  // DC 1 × 9: a flat block one level above mid-grey (with the file's table it would stay 128).
  for (uint8_t v : row) EXPECT_EQ(v, 129);
}

TEST(JpegPlan, MemoryThresholdCountsMillionsOfPixels) {
  auto parts = [](int32_t width, int32_t height, TGIS_LayerDormantMode mode) {
    const std::vector<uint8_t> bytes =
        StreamBuilder().Soi().Frame(0xC0, 8, height, width, {{1, 0x11, 0}}).Done();
    TGIS_JPEGDecoder decoder;
    TGIS_MemoryStream stream(bytes);
    decoder.LoadFromStream(stream);
    EXPECT_EQ(decoder.MemoryThreshold(), 12);
    EXPECT_EQ(decoder.Initialize(mode), 0);
    return decoder.Inner().BufferedPartsNo();
  };
  EXPECT_EQ(parts(4000, 3000, gisLayerDormantOff), 375);
  EXPECT_EQ(parts(4000, 3001, gisLayerDormantOff), 1);
  EXPECT_EQ(parts(40, 30, gisLayerDormantAgressive), 1);
}

}  // namespace
