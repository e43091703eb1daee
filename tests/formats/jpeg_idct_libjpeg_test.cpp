// The inverse DCT at every scale against libjpeg's own decoding: random coefficient blocks (sparse
// and dense, every quantisation value, terms up to the largest a valid stream gives, some pushing
// samples far past 0-255) are written by libjpeg into a grey picture, which libjpeg decodes at
// full size and at 1/2, 1/4 and 1/8 with its default transform; every transform of ours, scalar
// and SIMD, must give the same samples to the bit from the same coefficients and quantisation.
#include <gtest/gtest.h>
#include <jpeglib.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "formats/raster/jpeg/jpeg_idct.h"
#include "formats/raster/jpeg/jpeg_idct_block.h"
#include "formats/raster/jpeg/jpeg_standard_tables.h"
#include "tests/support/sweep_seed.h"

namespace {

constexpr int kBlocksAcross = 32, kBlocksDown = 16;

struct Blocks {
  std::array<uint16_t, 64> quant;           // zig-zag order
  std::vector<std::array<int32_t, 64>> at;  // zig-zag order, row by row of blocks
};

// The largest first-pass value of a block (zig-zag terms `x` with their quantisation), in the
// first pass's scaling: four times the column's inverse transform times √8.
double FirstPassPeak(const std::array<int32_t, 64>& x, const std::array<uint16_t, 64>& quant) {
  std::array<double, 64> natural{};
  for (int32_t k = 0; k < 64; ++k)
    natural[jpeg_tables::kZigZagToNatural[k]] = static_cast<double>(x[k]) * quant[k];
  double peak = 0;
  for (int32_t col = 0; col < 8; ++col) {
    for (int32_t n = 0; n < 8; ++n) {
      double v = natural[col];
      for (int32_t k = 1; k < 8; ++k)
        v += std::sqrt(2.0) * std::cos((2 * n + 1) * k * M_PI / 16) * natural[8 * k + col];
      peak = std::max(peak, std::abs(4 * v));
    }
  }
  return peak;
}

// Random blocks whose dequantised terms stay within what the decoder takes
// (jpeg_idct_block::kDequantizedLimit): photo-like ones with few terms, dense ones, and ones
// with extreme terms. Their first passes stay within 16 bits (kPassOneLimit), as those of every
// picture of 8-bit samples do: beyond, libjpeg's SIMD transform wraps its 16-bit sums while ours
// is exact (JpegIdct.LargeFirstPassValuesFollowTheExactTransform holds it to the true transform).
Blocks Draw(std::mt19937& rng) {
  Blocks b;
  const uint32_t quantRange = rng() % 3 == 0 ? 255 : 1 + rng() % 24;
  for (auto& q : b.quant) q = static_cast<uint16_t>(1 + rng() % quantRange);
  b.at.resize(kBlocksAcross * kBlocksDown);
  for (auto& block : b.at) {
    block.fill(0);
    const uint32_t kind = rng() % 4;
    const int32_t used = kind == 0 ? 1 + static_cast<int32_t>(rng() % 6) : 1 + rng() % 64;
    const int32_t largest = kind == 3 ? jpeg_idct_block::kDequantizedLimit : 1024;
    for (int32_t k = 0; k < used; ++k) {
      if (kind != 2 && rng() % 3 == 0) continue;
      // AC terms of a baseline stream stay within 1023, and so does the DC term here: the
      // difference of two neighbours' must stay within 2047.
      const int32_t limit = std::min(largest / b.quant[k], 1023);
      if (limit == 0) continue;
      const int32_t span = kind == 0 ? std::min(limit, 40) : limit;
      block[k] = static_cast<int32_t>(rng() % (2 * span + 1)) - span;
    }
    while (FirstPassPeak(block, b.quant) > jpeg_idct_block::kPassOneLimit - 8)
      for (int32_t& term : block) term /= 2;
  }
  return b;
}

// The blocks as a one-component baseline JPEG that libjpeg writes from them unchanged.
std::vector<unsigned char> Write(const Blocks& b) {
  jpeg_compress_struct c;
  jpeg_error_mgr e;
  c.err = jpeg_std_error(&e);
  jpeg_create_compress(&c);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&c, &out, &size);
  c.image_width = 8 * kBlocksAcross;
  c.image_height = 8 * kBlocksDown;
  c.input_components = 1;
  c.in_color_space = JCS_GRAYSCALE;
  jpeg_set_defaults(&c);
  c.optimize_coding = TRUE;  // tables for whatever terms are drawn
  unsigned int natural[64];
  for (int32_t k = 0; k < 64; ++k) natural[jpeg_tables::kZigZagToNatural[k]] = b.quant[k];
  jpeg_add_quant_table(&c, 0, natural, 100, TRUE);
  jvirt_barray_ptr arrays[1];
  jpeg_component_info& comp = c.comp_info[0];
  comp.h_samp_factor = comp.v_samp_factor = 1;
  arrays[0] = (*c.mem->request_virt_barray)(reinterpret_cast<j_common_ptr>(&c), JPOOL_IMAGE, FALSE,
                                            kBlocksAcross, kBlocksDown, 1);
  jpeg_write_coefficients(&c, arrays);
  for (int32_t row = 0; row < kBlocksDown; ++row) {
    JBLOCKARRAY line = (*c.mem->access_virt_barray)(reinterpret_cast<j_common_ptr>(&c), arrays[0],
                                                    static_cast<JDIMENSION>(row), 1, TRUE);
    for (int32_t col = 0; col < kBlocksAcross; ++col)
      for (int32_t k = 0; k < 64; ++k)
        line[0][col][jpeg_tables::kZigZagToNatural[k]] =
            static_cast<JCOEF>(b.at[row * kBlocksAcross + col][k]);
  }
  jpeg_finish_compress(&c);
  std::vector<unsigned char> bytes(out, out + size);
  jpeg_destroy_compress(&c);
  std::free(out);
  return bytes;
}

// libjpeg's grey samples at 1/`step` of the size, with its default transform.
std::vector<unsigned char> Decode(const std::vector<unsigned char>& jpeg, int32_t step) {
  jpeg_decompress_struct c;
  jpeg_error_mgr e;
  c.err = jpeg_std_error(&e);
  jpeg_create_decompress(&c);
  jpeg_mem_src(&c, jpeg.data(), static_cast<unsigned long>(jpeg.size()));
  jpeg_read_header(&c, TRUE);
  c.scale_num = 1;
  c.scale_denom = static_cast<unsigned int>(step);
  jpeg_start_decompress(&c);
  std::vector<unsigned char> samples(static_cast<size_t>(c.output_width) * c.output_height);
  while (c.output_scanline < c.output_height) {
    JSAMPROW r = &samples[static_cast<size_t>(c.output_scanline) * c.output_width];
    jpeg_read_scanlines(&c, &r, 1);
  }
  jpeg_finish_decompress(&c);
  jpeg_destroy_decompress(&c);
  return samples;
}

TEST(JpegIdctLibjpeg, EveryScaleGivesLibjpegsSamples) {
  const unsigned seed = SweepSeed();
  std::mt19937 rng(seed);
  int64_t compared = 0;
  for (int32_t round = 0; round < 6; ++round) {
    const Blocks b = Draw(rng);
    const std::vector<unsigned char> jpeg = Write(b);
    for (const int32_t step : {1, 2, 4, 8}) {
      const std::vector<unsigned char> expected = Decode(jpeg, step);
      const int32_t n = 8 / step, width = kBlocksAcross * n;
      std::vector<T_fnIdct> transforms{jpeg_idct::ForStep(step), jpeg_idct::ReferenceForStep(step)};
      if (step == 1) transforms = jpeg_idct::FullScaleTransforms();
      if (step == 1) transforms.push_back(jpeg_idct::ReferenceForStep(1));
      for (size_t t = 0; t < transforms.size(); ++t) {
        int32_t mismatches = 0;
        for (size_t i = 0; i < b.at.size(); ++i) {
          std::array<uint8_t, 64> got{};
          transforms[t](b.at[i].data(), 63, b.quant.data(), got.data());
          const int32_t bx = static_cast<int32_t>(i) % kBlocksAcross;
          const int32_t by = static_cast<int32_t>(i) / kBlocksAcross;
          for (int32_t r = 0; r < n; ++r) {
            for (int32_t c = 0; c < n; ++c) {
              const int32_t want = expected[(by * n + r) * width + bx * n + c];
              const int32_t ours = got[8 * step * r + step * c];
              ++compared;
              if (ours != want && ++mismatches <= 3)
                ADD_FAILURE() << "scale 1/" << step << ", transform " << t << ", round " << round
                              << ", block " << i << ", sample " << r << "," << c << ": " << ours
                              << ", libjpeg " << want << " (seed " << seed << ")";
            }
          }
        }
        EXPECT_EQ(mismatches, 0) << "scale 1/" << step << ", transform " << t;
      }
    }
  }
  std::printf("%lld samples compared with libjpeg's\n", static_cast<long long>(compared));
}

}  // namespace
