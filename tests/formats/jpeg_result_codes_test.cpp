// Result codes of malformed and unsupported streams.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/raster/jpeg/jpeg_decoder.h"
#include "formats/raster/jpeg/jpeg_result_codes.h"
#include "foundation/stream.h"
#include "tests/formats/jpeg_test_support.h"

namespace {

using jpeg_test::StreamBuilder;

int32_t InitializeOn(const std::vector<uint8_t>& bytes) {
  TGIS_JPEGDecoder decoder;
  TGIS_MemoryStream stream(bytes);
  decoder.LoadFromStream(stream);
  return decoder.Initialize(gisLayerDormantOff);
}

// A DQT segment of table 0 with 64 ones.
StreamBuilder& Quant(StreamBuilder& b) {
  b.Bytes({0xFF, 0xDB}).Word(67).Bytes({0x00});
  for (int i = 0; i < 64; ++i) b.Bytes({1});
  return b;
}

struct CodeCase {
  const char* name;
  std::vector<uint8_t> stream;
  int32_t code;
};

std::vector<CodeCase> Cases() {
  const std::initializer_list<int> grey = {1, 0x11, 0};
  std::vector<uint8_t> sum257 = StreamBuilder().Soi().Bytes({0xFF, 0xC4}).Word(2 + 17 + 257)
                                    .Bytes({0x00, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                            255, 2}).Done();
  sum257.resize(sum257.size() + 257, 0);
  std::vector<uint8_t> zeroQuant = StreamBuilder().Soi().Bytes({0xFF, 0xDB}).Word(67)
                                       .Bytes({0x00, 0}).Done();
  zeroQuant.resize(zeroQuant.size() + 63, 1);
  StreamBuilder longQuant;
  Quant(longQuant.Soi());
  std::vector<uint8_t> quantLeftOver = longQuant.Done();
  quantLeftOver[5] = 68;  // one byte more than the table uses
  quantLeftOver.push_back(0);
  return {
      {"no_start_of_image", {0x00, 0x01, 0xFF, 0xD8}, jpeg_result::kNoStartOfImage},
      {"lossless", StreamBuilder().Soi().Bytes({0xFF, 0xC3}).Done(), jpeg_result::kLossless},
      {"arithmetic_sof9", StreamBuilder().Soi().Bytes({0xFF, 0xC9}).Done(), 32},
      {"twelve_bit_progressive", StreamBuilder().Soi().Frame(0xC2, 12, 8, 8, {grey}).Done(),
       jpeg_result::kPrecision12NotBaseline},
      {"twelve_bit_baseline", StreamBuilder().Soi().Frame(0xC0, 12, 8, 8, {grey}).Done(),
       jpeg_result::kPrecisionNot8},
      {"height_zero", StreamBuilder().Soi().Frame(0xC0, 8, 0, 8, {grey}).Done(),
       jpeg_result::kHeightZero},
      {"two_components",
       StreamBuilder().Soi().Frame(0xC0, 8, 8, 8, {{1, 0x11, 0}, {2, 0x11, 0}}).Done(),
       jpeg_result::kComponentCount},
      {"vertical_sampling_zero", StreamBuilder().Soi().Frame(0xC0, 8, 8, 8, {{1, 0x10, 0}}).Done(),
       jpeg_result::kVerticalSampling},
      {"chroma_sampled_2x1",
       StreamBuilder().Soi().Frame(0xC0, 8, 8, 8, {{1, 0x22, 0}, {2, 0x21, 1}, {3, 0x11, 1}})
           .Done(),
       jpeg_result::kSamplingCombination},
      {"luminance_2x3",
       StreamBuilder().Soi().Frame(0xC0, 8, 8, 8, {{1, 0x23, 0}, {2, 0x11, 1}, {3, 0x11, 1}})
           .Done(),
       jpeg_result::kSamplingCombination},
      {"huffman_class_2",
       StreamBuilder().Soi().Bytes({0xFF, 0xC4}).Word(2 + 17 + 1).Bytes({0x20}).Done(),
       jpeg_result::kHuffmanClass},
      {"huffman_counts_257", sum257, jpeg_result::kHuffmanCounts},
      {"huffman_counts_past_segment",
       StreamBuilder().Soi().Bytes({0xFF, 0xC4}).Word(2 + 17 + 1)
           .Bytes({0x00, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4}).Done(),
       jpeg_result::kHuffmanCounts},
      {"quant_value_zero", zeroQuant, jpeg_result::kQuantZero},
      {"quant_length_left_over", quantLeftOver, jpeg_result::kQuantLength},
      {"start_inside_stream", StreamBuilder().Soi().Soi().Done(),
       jpeg_result::kStartInsideStream},
      {"restart_outside_scan", StreamBuilder().Soi().Bytes({0xFF, 0xD3}).Done(), 77},
      {"no_marker", StreamBuilder().Soi().Bytes({0x12}).Done(), jpeg_result::kMarkerExpected},
      {"end_before_frame", StreamBuilder().Soi().Bytes({0xFF, 0xD9}).Done(),
       jpeg_result::kUnexpectedMarker},
      {"progressive_65535_square_past_cap",
       StreamBuilder().Soi().Frame(0xC2, 8, 65535, 65535, {{1, 0x22, 0}, {2, 0x11, 1},
                                                           {3, 0x11, 1}}).Done(),
       jpeg_result::kMemoryCap},
      // A few bytes may claim billions of pixels: refused before any allocation.
      {"baseline_65535_square_past_pixel_cap",
       StreamBuilder().Soi().Frame(0xC0, 8, 65535, 65535, {{1, 0x22, 0}, {2, 0x11, 1},
                                                           {3, 0x11, 1}}).Done(),
       jpeg_result::kMemoryCap},
      {"progressive_20000_square_past_memory_cap",
       StreamBuilder().Soi().Frame(0xC2, 8, 20000, 20000, {{1, 0x22, 0}, {2, 0x11, 1},
                                                           {3, 0x11, 1}}).Done(),
       jpeg_result::kMemoryCap},
  };
}

TEST(JpegResultCodes, HandBuiltStreams) {
  for (const CodeCase& c : Cases()) EXPECT_EQ(InitializeOn(c.stream), c.code) << c.name;
}

TEST(JpegResultCodes, ArithmeticCodedFileFromCjpeg) {
  if (!jpeg_test::HaveTool("cjpeg")) GTEST_SKIP() << "cjpeg is not installed";
  const std::string dir = jpeg_test::ScratchFolder("codes");
  FILE* f = std::fopen((dir + "/in.ppm").c_str(), "wb");
  ASSERT_NE(f, nullptr);
  const std::vector<uint8_t> ppm = jpeg_test::SmoothPpm(16, 16);
  std::fwrite(ppm.data(), 1, ppm.size(), f);
  std::fclose(f);
  ASSERT_TRUE(jpeg_test::Run("cjpeg -arithmetic -outfile " + dir + "/a.jpg " + dir + "/in.ppm"));
  EXPECT_EQ(InitializeOn(jpeg_test::ReadFile(dir + "/a.jpg")), 32);
}

// A progressive grey 8 × 8 picture whose AC refinement scan holds a symbol of size 2.
TEST(JpegResultCodes, RefinementSymbolOfSizeTwoEndsTheScan) {
  StreamBuilder b;
  Quant(b.Soi());
  b.Frame(0xC2, 8, 8, 8, {{1, 0x11, 0}});
  b.Bytes({0xFF, 0xC4}).Word(2 + 17 + 1).Bytes({0x00, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                                0, 0, 0x00});
  b.Bytes({0xFF, 0xC4}).Word(2 + 17 + 1).Bytes({0x10, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                                0, 0, 0x02});
  b.Bytes({0xFF, 0xDA}).Word(8).Bytes({1, 1, 0x00, 0, 0, 0x00}).Bytes({0x00});
  b.Bytes({0xFF, 0xDA}).Word(8).Bytes({1, 1, 0x00, 1, 63, 0x10}).Bytes({0x00});
  b.Bytes({0xFF, 0xD9});

  TGIS_JPEGDecoder decoder;
  jpeg_test::Open(decoder, b.Done());
  uint8_t row[8 * 3];
  EXPECT_EQ(decoder.DecodeLine(row, 0, 0, 8), 24);
  EXPECT_EQ(decoder.Inner().DecodeResult(), jpeg_result::kRefinementSize);
}

// A refinement scan that fails in a block leaves the block as the scans before it made it, the
// corrections and new coefficients it had read for the block undone: a progressive grey 8 × 8
// picture whose coefficient 1 is 32 after its first scans, with and without a refinement scan
// that corrects it to 48, places 16 at coefficient 2, and then holds a symbol of size 2.
TEST(JpegResultCodes, FailedRefinementLeavesItsBlockAsBefore) {
  const auto picture = [](bool refined) {
    StreamBuilder b;
    Quant(b.Soi());
    b.Frame(0xC2, 8, 8, 8, {{1, 0x11, 0}});
    // DC: one code, "0", for a difference of 0.
    b.Bytes({0xFF, 0xC4}).Word(2 + 17 + 1).Bytes({0x00, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                                  0, 0, 0, 0x00});
    b.Bytes({0xFF, 0xDA}).Word(8).Bytes({1, 1, 0x00, 0, 0, 0x00}).Bytes({0x00});
    // First AC scan, point transform 5: "0" for run 0 size 1, "10" for the end of the block.
    // Coded: 0 1 10, then padding: coefficient 1 is 1 << 5.
    b.Bytes({0xFF, 0xC4}).Word(2 + 17 + 2).Bytes({0x10, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                                  0, 0, 0, 0x01, 0x00});
    b.Bytes({0xFF, 0xDA}).Word(8).Bytes({1, 1, 0x00, 1, 63, 0x05}).Bytes({0x6F});
    if (refined) {
      // Refinement from 5 to 4: "0" for run 0 size 1, "10" for size 2 (a code of all ones is
      // no code). Coded: 0, value bit 1, correction bit 1 for coefficient 1, then the symbol of
      // size 2.
      b.Bytes({0xFF, 0xC4}).Word(2 + 17 + 2).Bytes({0x10, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                                    0, 0, 0, 0x01, 0x02});
      b.Bytes({0xFF, 0xDA}).Word(8).Bytes({1, 1, 0x00, 1, 63, 0x54}).Bytes({0x77});
    }
    b.Bytes({0xFF, 0xD9});
    TGIS_JPEGDecoder decoder;
    jpeg_test::Open(decoder, b.Done());
    std::vector<uint8_t> rows(8 * 8 * 3);
    for (int32_t y = 0; y < 8; ++y) EXPECT_EQ(decoder.DecodeLine(&rows[y * 24], y, 0, 8), 24);
    EXPECT_EQ(decoder.Inner().DecodeResult(), refined ? jpeg_result::kRefinementSize : 0);
    return rows;
  };
  const std::vector<uint8_t> before = picture(false);
  // Coefficient 1 at 32 makes the rows ramp across.
  EXPECT_NE(before[0], before[7 * 3]);
  EXPECT_EQ(picture(true), before);
}

// Past the default pixel cap, a caller that raises it still gets a huge baseline frame strip by
// strip, in little memory.
TEST(JpegResultCodes, BaselineFrameOf65535SquareStillGivesRowsUnderARaisedPixelCap) {
  StreamBuilder b;
  Quant(b.Soi());
  b.Frame(0xC0, 8, 65535, 65535, {{1, 0x22, 0}, {2, 0x11, 0}, {3, 0x11, 0}});
  b.Bytes({0xFF, 0xDA}).Word(12).Bytes({1, 0x00, 2, 0x00, 3, 0x00, 0, 63, 0});
  TGIS_JPEGDecoder decoder;
  decoder.SetPixelCap(int64_t{65535} * 65535);
  jpeg_test::Open(decoder, b.Done());
  EXPECT_EQ(decoder.Inner().BufferedPartsNo(), 1);
  decoder.SetScale(8);
  std::vector<uint8_t> row(65535 / 8 * 3 + 3);
  EXPECT_EQ(decoder.DecodeLine(row.data(), 65534, 0, 65535 / 8 + 1), (65535 / 8 + 1) * 3);

  decoder.SetMemoryCap(int64_t{1} << 20);
  EXPECT_EQ(decoder.Initialize(gisLayerDormantOff), jpeg_result::kMemoryCap);
  EXPECT_EQ(decoder.DecodeLine(row.data(), 0, 0, 10), 0);
}

}  // namespace
