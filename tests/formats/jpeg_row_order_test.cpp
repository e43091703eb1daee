// Rows asked in any order, after Dormant and at reduced scales, against the rows asked in order.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "foundation/stream.h"
#include "tests/formats/jpeg_test_support.h"

namespace {

using jpeg_test::Picture;

std::vector<uint8_t> Row(const Picture& p, int32_t y) {
  const auto begin = p.pixels.begin() + static_cast<ptrdiff_t>(y) * p.width * 3;
  return {begin, begin + p.width * 3};
}

struct OrderCase {
  const char* file;
  int32_t memoryThreshold;  // 0 buffers one strip only
};

class JpegRowOrder : public ::testing::TestWithParam<OrderCase> {
 protected:
  void SetUp() override {
    bytes = jpeg_test::ReadFile(jpeg_test::DataPath(GetParam().file));
    ASSERT_FALSE(bytes.empty());
    reference = jpeg_test::DecodeAll(bytes, 1);
  }
  void OpenFresh(TGIS_JPEGDecoder& decoder) {
    decoder.SetMemoryThreshold(GetParam().memoryThreshold);
    jpeg_test::Open(decoder, bytes);
    ASSERT_EQ(decoder.Inner().BufferedPartsNo() == 1, GetParam().memoryThreshold == 0);
  }
  void ExpectStrip(TGIS_JPEGDecoder& decoder, int32_t strip) {
    const int32_t h = decoder.Inner().StripHeight();
    for (int32_t y = strip * h; y < (strip + 1) * h && y < reference.height; ++y)
      ASSERT_EQ(jpeg_test::DecodeRow(decoder, y, reference.width), Row(reference, y))
          << "strip " << strip << " row " << y;
  }

  std::vector<uint8_t> bytes;
  Picture reference;
};

TEST_P(JpegRowOrder, StripsFortyThreeSixty) {
  TGIS_JPEGDecoder decoder;
  OpenFresh(decoder);
  for (int32_t strip : {40, 3, 60}) ExpectStrip(decoder, strip);
}

TEST_P(JpegRowOrder, BottomUpAfterTopDown) {
  TGIS_JPEGDecoder decoder;
  OpenFresh(decoder);
  for (int32_t y = 0; y < reference.height; ++y) jpeg_test::DecodeRow(decoder, y, reference.width);
  for (int32_t y = reference.height - 1; y >= 0; --y)
    ASSERT_EQ(jpeg_test::DecodeRow(decoder, y, reference.width), Row(reference, y)) << y;
}

TEST_P(JpegRowOrder, LastStripFirstThenBottomUp) {
  TGIS_JPEGDecoder decoder;
  OpenFresh(decoder);
  for (int32_t y = reference.height - 1; y >= 0; --y)
    ASSERT_EQ(jpeg_test::DecodeRow(decoder, y, reference.width), Row(reference, y)) << y;
}

TEST_P(JpegRowOrder, AfterDormant) {
  TGIS_JPEGDecoder decoder;
  OpenFresh(decoder);
  ExpectStrip(decoder, 50);
  ExpectStrip(decoder, 10);
  decoder.Dormant();
  EXPECT_EQ(decoder.Inner().BufferedPartsNo(), 1);
  for (int32_t strip : {30, 50, 5, 61}) ExpectStrip(decoder, strip);
}

TEST_P(JpegRowOrder, RowPastTheEndIsTheLastStripsLastRow) {
  TGIS_JPEGDecoder decoder;
  OpenFresh(decoder);
  const int32_t h = decoder.Inner().StripHeight();
  const int32_t lastRowOfStrips = (reference.height + h - 1) / h * h - 1;
  const std::vector<uint8_t> last = jpeg_test::DecodeRow(decoder, lastRowOfStrips, reference.width);
  EXPECT_EQ(jpeg_test::DecodeRow(decoder, reference.height + 100, reference.width), last);
}

// The pictures are 62 strips high; the 4:2:0 one restarts every 5 MCUs, 3 MCUs to a strip, so
// a strip can begin in the middle of a restart interval.
INSTANTIATE_TEST_SUITE_P(Fixtures, JpegRowOrder,
                         ::testing::Values(OrderCase{"tall_420_restart5.jpg", 12},
                                           OrderCase{"tall_420_restart5.jpg", 0},
                                           OrderCase{"tall_444_restart1.jpg", 12},
                                           OrderCase{"tall_444_restart1.jpg", 0}));

class JpegScales : public ::testing::TestWithParam<const char*> {};

// The luminance, Cb and Cr of a blue-green-red pixel (the JFIF weights, unrounded).
std::array<double, 3> LumaChroma(const Picture& p, int32_t x, int32_t y) {
  const double b = p.At(x, y, 0), g = p.At(x, y, 1), r = p.At(x, y, 2);
  return {0.299 * r + 0.587 * g + 0.114 * b, -0.168736 * r - 0.331264 * g + 0.5 * b,
          0.5 * r - 0.418688 * g - 0.081312 * b};
}

// A reduced pixel's luminance stands for its square of full-size pixels, and its chroma for the
// area its chroma sample covers: the square itself, or, where the chroma was sampled along one
// axis only, the two squares of a kept pixel pair (side by side in 4:2:2, one above the other in
// 4:4:0), as the reference decoder reduces them. Each is held close to the mean of the full-size
// picture over that area (clipped at the picture's edge), so that a pixel taken from the wrong
// square, or one sample standing for the whole area, shows.
TEST_P(JpegScales, ScaledPixelsFollowTheMeansOfTheirFullScaleSquares) {
  const std::string name = GetParam();
  const int32_t pairColumns = name.find("422") != std::string::npos ? 2 : 1;
  const int32_t pairRows = name.find("440") != std::string::npos ? 2 : 1;
  const std::vector<uint8_t> bytes = jpeg_test::ReadFile(jpeg_test::DataPath(name));
  const Picture full = jpeg_test::DecodeAll(bytes, 1);
  const auto mean = [&](int32_t x0, int32_t y0, int32_t w, int32_t h, int32_t channel) {
    double sum = 0;
    int32_t count = 0;
    for (int32_t fy = y0; fy < std::min(y0 + h, full.height); ++fy)
      for (int32_t fx = x0; fx < std::min(x0 + w, full.width); ++fx, ++count)
        sum += LumaChroma(full, fx, fy)[channel];
    return sum / count;
  };
  for (int32_t scale : {2, 4, 8}) {
    TGIS_JPEGDecoder decoder;
    jpeg_test::Open(decoder, bytes);
    const Picture scaled = jpeg_test::DecodeAll(decoder, scale);
    ASSERT_EQ(decoder.Scale(), scale);
    double squares = 0;
    for (int32_t y = 0; y < scaled.height; ++y) {
      for (int32_t x = 0; x < scaled.width; ++x) {
        const std::array<double, 3> ours = LumaChroma(scaled, x, y);
        const double luma = ours[0] - mean(x * scale, y * scale, scale, scale, 0);
        squares += luma * luma;
        const int32_t x0 = x / pairColumns * pairColumns * scale;
        const int32_t y0 = y / pairRows * pairRows * scale;
        for (int32_t c = 1; c < 3; ++c) {
          const double d = ours[c] - mean(x0, y0, pairColumns * scale, pairRows * scale, c);
          squares += d * d;
        }
      }
    }
    const double rms = std::sqrt(squares / (3.0 * scaled.width * scaled.height));
    EXPECT_LT(rms, 4.0) << name << " scale " << scale;
  }
}

INSTANTIATE_TEST_SUITE_P(Layouts, JpegScales,
                         ::testing::Values("small_grey.jpg", "small_444.jpg", "small_422.jpg",
                                           "small_440.jpg", "small_420.jpg",
                                           "tall_420_restart5.jpg"));

TEST(JpegScales, ProgressiveIsAlwaysFullScale) {
  TGIS_JPEGDecoder decoder;
  jpeg_test::Open(decoder, jpeg_test::ReadFile(jpeg_test::DataPath("small_progressive.jpg")));
  for (int32_t scale : {2, 4, 8, 3}) {
    decoder.SetScale(scale);
    EXPECT_EQ(decoder.Scale(), 1);
  }
}

TEST(JpegScales, ValuesAreNormalised) {
  TGIS_JPEGDecoder decoder;
  jpeg_test::Open(decoder, jpeg_test::ReadFile(jpeg_test::DataPath("small_420.jpg")));
  const std::pair<int32_t, int32_t> cases[] = {{3, 2}, {5, 4},  {6, 1}, {7, 1}, {100, 8},
                                               {0, 1}, {-4, 1}, {8, 8}, {2, 2}, {1, 1}};
  for (const auto& [asked, taken] : cases) {
    decoder.SetScale(asked);
    EXPECT_EQ(decoder.Scale(), taken) << asked;
  }
}

// Decoding the same picture again after Reinitialize or Initialize gives the same rows, for
// progressive pictures too.
TEST(JpegRestart, ReinitializeDecodesAgain) {
  for (const char* file : {"small_420.jpg", "small_progressive.jpg"}) {
    const std::vector<uint8_t> bytes = jpeg_test::ReadFile(jpeg_test::DataPath(file));
    TGIS_JPEGDecoder decoder;
    jpeg_test::Open(decoder, bytes);
    const Picture first = jpeg_test::DecodeAll(decoder, 1);
    EXPECT_TRUE(decoder.JpegInitialized());
    TGIS_MemoryStream again(bytes);
    decoder.LoadFromStream(again);
    ASSERT_EQ(decoder.Reinitialize(gisLayerDormantOff), 0) << file;
    EXPECT_EQ(jpeg_test::DecodeAll(decoder, 1).pixels, first.pixels) << file;
    decoder.Dormant();
    EXPECT_EQ(jpeg_test::DecodeAll(decoder, 1).pixels, first.pixels) << file;
  }
}

}  // namespace
