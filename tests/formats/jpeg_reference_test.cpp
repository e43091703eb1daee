// Decoded pictures against the reference decoder (djpeg), on pictures made here with cjpeg.
//
// Every sample must equal the reference's: the inverse DCTs (full size and reduced) do the
// reference's integer arithmetic in its order, the interpolation of subsampled chroma is its own,
// and the colour conversion rounds as its tables do.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/formats/jpeg_test_support.h"

namespace {

using jpeg_test::Picture;

struct ReferenceCase {
  const char* name;
  const char* options;
  // A scan script for cjpeg -scans (component, Ss, Se, Ah, Al per scan), when not empty.
  const char* scans = "";
};

class JpegReference : public ::testing::TestWithParam<ReferenceCase> {};

void ExpectSame(const Picture& ours, const Picture& reference) {
  ASSERT_EQ(ours.width, reference.width);
  ASSERT_EQ(ours.height, reference.height);
  for (int32_t y = 0; y < ours.height; ++y) {
    for (int32_t x = 0; x < ours.width; ++x) {
      for (int32_t c = 0; c < 3; ++c) {
        // Ours is blue-green-red, the reference red-green-blue.
        ASSERT_EQ(ours.At(x, y, 2 - c), reference.At(x, y, c))
            << "pixel " << x << "," << y << " channel " << c;
      }
    }
  }
}

TEST_P(JpegReference, EverySampleAsTheReference) {
  if (!jpeg_test::HaveTool("cjpeg") || !jpeg_test::HaveTool("djpeg"))
    GTEST_SKIP() << "cjpeg and djpeg (libjpeg-turbo-progs) are not installed";
  const std::string dir = jpeg_test::ScratchFolder("reference");
  {
    const std::vector<uint8_t> ppm = jpeg_test::SmoothPpm(203, 141);
    FILE* f = std::fopen((dir + "/in.ppm").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(ppm.data(), 1, ppm.size(), f);
    std::fclose(f);
  }
  std::string options = GetParam().options;
  if (*GetParam().scans != 0) {
    FILE* scans = std::fopen((dir + "/scans.txt").c_str(), "w");
    ASSERT_NE(scans, nullptr);
    std::fputs(GetParam().scans, scans);
    std::fclose(scans);
    options += " -scans " + dir + "/scans.txt";
  }
  ASSERT_TRUE(jpeg_test::Run("cjpeg " + options + " -outfile " + dir + "/t.jpg " + dir +
                             "/in.ppm 2>/dev/null"));
  ASSERT_TRUE(
      jpeg_test::Run("djpeg -ppm -outfile " + dir + "/ref.pnm " + dir + "/t.jpg"));
  const auto reference = jpeg_test::ReadPnm(jpeg_test::ReadFile(dir + "/ref.pnm"));
  ASSERT_TRUE(reference.has_value());
  ExpectSame(jpeg_test::DecodeAll(jpeg_test::ReadFile(dir + "/t.jpg"), 1), *reference);
}

INSTANTIATE_TEST_SUITE_P(
    Cjpeg, JpegReference,
    ::testing::Values(
        ReferenceCase{"sample1x1", "-sample 1x1"}, ReferenceCase{"sample2x1", "-sample 2x1"},
        ReferenceCase{"sample1x2", "-sample 1x2"}, ReferenceCase{"sample2x2", "-sample 2x2"},
        ReferenceCase{"grayscale", "-grayscale"}, ReferenceCase{"progressive", "-progressive"},
        ReferenceCase{"progressive_grey", "-progressive -grayscale"},
        ReferenceCase{"progressive_sample1x2", "-progressive -sample 1x2"},
        ReferenceCase{"progressive_sample2x1", "-progressive -sample 2x1"},
        ReferenceCase{"restart1", "-restart 1"}, ReferenceCase{"restart3mcu", "-restart 3B"},
        ReferenceCase{"optimize", "-optimize"}, ReferenceCase{"sixteen_bit_tables", "-quality 1"},
        ReferenceCase{"quality100", "-quality 100 -sample 2x2"},
        // Red, green and blue stored untransformed (an Adobe marker says so).
        ReferenceCase{"rgb", "-rgb"}, ReferenceCase{"rgb_sample2x2", "-rgb -sample 2x2"},
        // One component per scan: sequential (a baseline frame decoded whole), and
        // progressive with a DC scan per component and successive approximation.
        ReferenceCase{"baseline_scan_per_component", "-sample 2x2",
                      "0: 0 63 0 0; 1: 0 63 0 0; 2: 0 63 0 0;"},
        ReferenceCase{"progressive_dc_per_component", "-progressive -sample 2x1",
                      "0: 0 0 0 1; 1: 0 0 0 1; 2: 0 0 0 1; 0: 1 5 0 2; 0: 6 63 0 2;"
                      "1: 1 63 0 1; 2: 1 63 0 1; 0: 1 63 2 1; 0: 1 63 1 0;"
                      "0: 0 0 1 0; 1: 0 0 1 0; 2: 0 0 1 0; 1: 1 63 1 0;"
                      "2: 1 63 1 0;"}),
    [](const auto& info) { return std::string(info.param.name); });

// Every sampling at every scale against the reference's own reduced decoding (djpeg -scale 1/N),
// on hard colour edges, where chroma taken from the wrong pixel or row is far off, and on
// photograph-like texture. The sizes are odd, so the last MCU column and row are partial.
TEST(JpegReferenceScaled, EverySamplingAtEveryScaleAsTheReference) {
  if (!jpeg_test::HaveTool("cjpeg") || !jpeg_test::HaveTool("djpeg"))
    GTEST_SKIP() << "cjpeg and djpeg (libjpeg-turbo-progs) are not installed";
  const std::string dir = jpeg_test::ScratchFolder("reference_sampling");
  const struct {
    const char* name;
    std::vector<uint8_t> ppm;
  } pictures[] = {{"hard edges", jpeg_test::SharpPpm(203, 141)},
                  {"texture", jpeg_test::TexturedPpm(237, 163)}};
  for (const auto& picture : pictures) {
    FILE* f = std::fopen((dir + "/in.ppm").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(picture.ppm.data(), 1, picture.ppm.size(), f);
    std::fclose(f);
    for (const char* options :
         {"-grayscale", "-sample 1x1", "-sample 2x1", "-sample 1x2", "-sample 2x2"}) {
      ASSERT_TRUE(jpeg_test::Run(std::string("cjpeg -quality 90 ") + options + " -outfile " + dir +
                                 "/t.jpg " + dir + "/in.ppm 2>/dev/null"));
      const std::vector<uint8_t> jpeg = jpeg_test::ReadFile(dir + "/t.jpg");
      for (const int32_t scale : {1, 2, 4, 8}) {
        SCOPED_TRACE(std::string(picture.name) + ", " + options + ", 1/" + std::to_string(scale));
        ASSERT_TRUE(jpeg_test::Run("djpeg -scale 1/" + std::to_string(scale) +
                                   " -ppm -outfile " + dir + "/ref.pnm " + dir + "/t.jpg"));
        const auto reference = jpeg_test::ReadPnm(jpeg_test::ReadFile(dir + "/ref.pnm"));
        ASSERT_TRUE(reference.has_value());
        ExpectSame(jpeg_test::DecodeAll(jpeg, scale), *reference);
      }
    }
  }
}

// Reduced decoding of smooth pictures, and of a finely quantised one, against the reference's own
// reduced decoding (djpeg -scale 1/N), sample for sample.
TEST(JpegReferenceScaled, ReducedPicturesAsTheReferencesReducedPictures) {
  if (!jpeg_test::HaveTool("cjpeg") || !jpeg_test::HaveTool("djpeg"))
    GTEST_SKIP() << "cjpeg and djpeg (libjpeg-turbo-progs) are not installed";
  const std::string dir = jpeg_test::ScratchFolder("reference_scaled");
  {
    const std::vector<uint8_t> ppm = jpeg_test::SmoothPpm(403, 285);
    FILE* f = std::fopen((dir + "/in.ppm").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(ppm.data(), 1, ppm.size(), f);
    std::fclose(f);
  }
  for (const char* options :
       {"-sample 2x2", "-sample 1x1", "-grayscale", "-sample 2x2 -quality 98"}) {
    ASSERT_TRUE(jpeg_test::Run(std::string("cjpeg ") + options + " -outfile " + dir + "/t.jpg " +
                               dir + "/in.ppm 2>/dev/null"));
    const std::vector<uint8_t> jpeg = jpeg_test::ReadFile(dir + "/t.jpg");
    for (const int32_t scale : {2, 4, 8}) {
      ASSERT_TRUE(jpeg_test::Run("djpeg -scale 1/" + std::to_string(scale) +
                                 " -ppm -outfile " + dir + "/ref.pnm " + dir + "/t.jpg"));
      const auto reference = jpeg_test::ReadPnm(jpeg_test::ReadFile(dir + "/ref.pnm"));
      ASSERT_TRUE(reference.has_value());
      SCOPED_TRACE(std::string(options) + ", 1/" + std::to_string(scale));
      ExpectSame(jpeg_test::DecodeAll(jpeg, scale), *reference);
    }
  }
}

}  // namespace

namespace {

// A cut file as the reference writes it (with its warning of a premature end): the rows decoded
// before the cut, the MCU the data ended in decoded from zero bits, and grey after it.
TEST(JpegReferenceCut, CutBaselineFilesAsReference) {
  if (!jpeg_test::HaveTool("cjpeg") || !jpeg_test::HaveTool("djpeg"))
    GTEST_SKIP() << "cjpeg and djpeg (libjpeg-turbo-progs) are not installed";
  const std::string dir = jpeg_test::ScratchFolder("reference_cut");
  {
    const std::vector<uint8_t> ppm = jpeg_test::SmoothPpm(203, 141);
    FILE* f = std::fopen((dir + "/in.ppm").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(ppm.data(), 1, ppm.size(), f);
    std::fclose(f);
  }
  for (const char* options : {"-sample 2x2", "-grayscale", "-sample 1x1 -restart 2"}) {
    ASSERT_TRUE(jpeg_test::Run(std::string("cjpeg ") + options + " -outfile " + dir +
                               "/whole.jpg " + dir + "/in.ppm"));
    const std::vector<uint8_t> whole = jpeg_test::ReadFile(dir + "/whole.jpg");
    for (const size_t keep : {whole.size() / 3, whole.size() / 2, whole.size() - 40}) {
      SCOPED_TRACE(std::string(options) + ", first " + std::to_string(keep) + " bytes");
      const std::vector<uint8_t> cut(whole.begin(), whole.begin() + static_cast<ptrdiff_t>(keep));
      FILE* f = std::fopen((dir + "/cut.jpg").c_str(), "wb");
      ASSERT_NE(f, nullptr);
      std::fwrite(cut.data(), 1, cut.size(), f);
      std::fclose(f);
      // The reference warns of the cut and so exits 2, with the picture written.
      jpeg_test::Run("djpeg -ppm -outfile " + dir + "/ref.pnm " + dir +
                     "/cut.jpg 2>/dev/null");
      const auto reference = jpeg_test::ReadPnm(jpeg_test::ReadFile(dir + "/ref.pnm"));
      ASSERT_TRUE(reference.has_value());
      TGIS_JPEGDecoder decoder;
      jpeg_test::Open(decoder, cut);
      ExpectSame(jpeg_test::DecodeAll(decoder, 1), *reference);
      EXPECT_TRUE(decoder.Inner().DataEndedEarly());
    }
  }
}

}  // namespace
