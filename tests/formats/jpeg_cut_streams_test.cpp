// Files whose coded data ends before the picture does: the decoder says so, keeps what it decoded
// and fills the rest at once instead of decoding zero bits row after row.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "formats/raster/jpeg/jpeg_inner_decoder.h"
#include "tests/formats/jpeg_test_support.h"

namespace {

using jpeg_test::Picture;

constexpr uint8_t kFill = T_jpegDecoder::kEmptyBlockSample;

// Offset of the first byte of coded data (just past the first scan header).
size_t CodedDataStart(const std::vector<uint8_t>& bytes) {
  for (size_t i = 0; i + 3 < bytes.size(); ++i)
    if (bytes[i] == 0xFF && bytes[i + 1] == 0xDA) return i + 2 + (bytes[i + 2] << 8 | bytes[i + 3]);
  ADD_FAILURE() << "no scan header";
  return bytes.size();
}

// `bytes` with the frame header claiming `height` × `width`.
std::vector<uint8_t> WithFrameSize(std::vector<uint8_t> bytes, int32_t height, int32_t width) {
  for (size_t i = 0; i + 9 < bytes.size(); ++i) {
    if (bytes[i] == 0xFF && (bytes[i + 1] == 0xC0 || bytes[i + 1] == 0xC2)) {
      bytes[i + 5] = static_cast<uint8_t>(height >> 8);
      bytes[i + 6] = static_cast<uint8_t>(height);
      bytes[i + 7] = static_cast<uint8_t>(width >> 8);
      bytes[i + 8] = static_cast<uint8_t>(width);
      return bytes;
    }
  }
  ADD_FAILURE() << "no frame header";
  return bytes;
}

bool RowIsFill(const std::vector<uint8_t>& row) {
  return !row.empty() && std::all_of(row.begin(), row.end(), [](uint8_t v) { return v == kFill; });
}

bool PixelIsFill(const Picture& picture, int32_t x, int32_t y) {
  return picture.At(x, y, 0) == kFill && picture.At(x, y, 1) == kFill &&
         picture.At(x, y, 2) == kFill;
}

TEST(JpegCutStreams, CutCopiesAreReportedKeepTheirStartAndEndInFill) {
  struct Case {
    const char* file;
    bool progressive;  // every scan covers the whole picture: a cut leaves no row of pure fill
  };
  for (const Case& c : {Case{"small_420.jpg", false}, Case{"small_grey.jpg", false},
                        Case{"tall_420_restart5.jpg", false}, Case{"tall_444_restart1.jpg", false},
                        Case{"small_progressive.jpg", true}}) {
    const std::vector<uint8_t> whole = jpeg_test::ReadFile(jpeg_test::DataPath(c.file));
    TGIS_JPEGDecoder complete;
    jpeg_test::Open(complete, whole);
    const Picture full = jpeg_test::DecodeAll(complete, 1);
    EXPECT_FALSE(complete.Inner().DataEndedEarly()) << c.file;

    const size_t start = CodedDataStart(whole);
    const size_t coded = whole.size() - 2 - start;  // the stream ends with its end marker
    for (const double share : {0.0, 0.2, 0.5, 0.7}) {
      SCOPED_TRACE(std::string(c.file) + " cut at " + std::to_string(share));
      const size_t cut = start + static_cast<size_t>(share * static_cast<double>(coded));
      TGIS_JPEGDecoder decoder;
      jpeg_test::Open(decoder, {whole.begin(), whole.begin() + static_cast<ptrdiff_t>(cut)});
      const Picture picture = jpeg_test::DecodeAll(decoder, 1);
      EXPECT_TRUE(decoder.Inner().DataEndedEarly());
      if (share == 0.0 || !c.progressive) {
        EXPECT_TRUE(PixelIsFill(picture, picture.width - 1, picture.height - 1));
      }
      if (share >= 0.5 && !c.progressive) {
        // The top-left pixel was decoded from data the cut left whole.
        for (int32_t k = 0; k < 3; ++k) EXPECT_EQ(picture.At(0, 0, k), full.At(0, 0, k));
      }
    }
  }
}

// A file cut inside its end marker, or just before it, holds the whole picture: it decodes as the
// whole file does, and the missing end is said, as djpeg warns "Premature end of JPEG file". A
// whole file says nothing.
TEST(JpegCutStreams, FilesCutAtTheirEndMarkerDecodeWholeAndAreReported) {
  for (const char* file : {"small_420.jpg", "small_grey.jpg", "tall_420_restart5.jpg",
                           "tall_444_restart1.jpg", "small_progressive.jpg"}) {
    const std::vector<uint8_t> whole = jpeg_test::ReadFile(jpeg_test::DataPath(file));
    ASSERT_EQ(whole[whole.size() - 2], 0xFF);
    ASSERT_EQ(whole.back(), 0xD9);
    TGIS_JPEGDecoder complete;
    jpeg_test::Open(complete, whole);
    const Picture full = jpeg_test::DecodeAll(complete, 1);
    EXPECT_FALSE(complete.Inner().EndMarkerMissing()) << file;
    for (const size_t missing : {1u, 2u}) {
      SCOPED_TRACE(std::string(file) + " without its last " + std::to_string(missing));
      TGIS_JPEGDecoder decoder;
      jpeg_test::Open(decoder, {whole.begin(), whole.end() - static_cast<ptrdiff_t>(missing)});
      const Picture picture = jpeg_test::DecodeAll(decoder, 1);
      EXPECT_EQ(picture.pixels, full.pixels);
      EXPECT_TRUE(decoder.Inner().EndMarkerMissing() || decoder.Inner().DataEndedEarly());
    }
    // The end marker turned into the start of a segment the file then lacks (djpeg: "Premature
    // end of JPEG file"), and a whole segment before the end marker (djpeg: nothing).
    std::vector<uint8_t> segmentCut(whole);
    segmentCut.back() = 0xE5;
    std::vector<uint8_t> segmentWhole(whole.begin(), whole.end() - 2);
    segmentWhole.insert(segmentWhole.end(), {0xFF, 0xE5, 0x00, 0x04, 'a', 'b', 0xFF, 0xD9});
    for (const auto& [bytes, cut] : {std::pair{&segmentCut, true}, std::pair{&segmentWhole, false}}) {
      SCOPED_TRACE(std::string(file) + (cut ? " cut inside a segment" : " with a segment"));
      TGIS_JPEGDecoder decoder;
      jpeg_test::Open(decoder, *bytes);
      const Picture picture = jpeg_test::DecodeAll(decoder, 1);
      EXPECT_EQ(picture.pixels, full.pixels);
      EXPECT_EQ(decoder.Inner().EndMarkerMissing() || decoder.Inner().DataEndedEarly(), cut);
    }
  }
}

// The rows asked for again, in another order, come back the same (the fill is not mistaken for
// data, and data before the cut is not mistaken for fill).
TEST(JpegCutStreams, RowsAskedAgainInAnyOrderAreTheSame) {
  const std::vector<uint8_t> whole =
      jpeg_test::ReadFile(jpeg_test::DataPath("tall_420_restart5.jpg"));
  const size_t start = CodedDataStart(whole);
  const std::vector<uint8_t> cut(
      whole.begin(), whole.begin() + static_cast<ptrdiff_t>(start + (whole.size() - start) / 2));
  TGIS_JPEGDecoder decoder;
  jpeg_test::Open(decoder, cut);
  const Picture inOrder = jpeg_test::DecodeAll(decoder, 1);
  for (int32_t y = inOrder.height - 1; y >= 0; y -= 7) {
    const std::vector<uint8_t> row = jpeg_test::DecodeRow(decoder, y, inOrder.width);
    ASSERT_EQ(row.size(), static_cast<size_t>(inOrder.width) * 3);
    EXPECT_TRUE(std::equal(row.begin(), row.end(),
                           inOrder.pixels.begin() + static_cast<ptrdiff_t>(y) * inOrder.width * 3))
        << "row " << y;
  }
}

// A small file claiming a large frame (within the caps): the rows past its data come from the fill,
// with no coded units decoded for them.
TEST(JpegCutStreams, LargeFrameOfLittleDataDecodesOnlyItsData) {
  struct Case {
    const char* file;
    int32_t side;
  };
  for (const Case& c : {Case{"small_420.jpg", 8000}, Case{"small_progressive.jpg", 4000}}) {
    SCOPED_TRACE(c.file);
    const std::vector<uint8_t> bytes =
        WithFrameSize(jpeg_test::ReadFile(jpeg_test::DataPath(c.file)), c.side, c.side);
    TGIS_JPEGDecoder decoder;
    jpeg_test::Open(decoder, bytes);
    const int64_t mcus = static_cast<int64_t>(c.side / 16) * (c.side / 16);
    int32_t firstFilled = -1;
    // Every row near the data, then a sample down to the last row (each costs a row conversion).
    for (int32_t y = 0; y < c.side; y += y < 128 ? 1 : 61) {
      const std::vector<uint8_t> row = jpeg_test::DecodeRow(decoder, y, c.side);
      ASSERT_EQ(row.size(), static_cast<size_t>(c.side) * 3);
      if (firstFilled < 0 && RowIsFill(row)) firstFilled = y;
      if (firstFilled >= 0) {
        ASSERT_TRUE(RowIsFill(row)) << "row " << y;
      }
    }
    EXPECT_TRUE(decoder.Inner().DataEndedEarly());
    EXPECT_GE(firstFilled, 0);
    EXPECT_LE(firstFilled, 64);
    // The data covers a few MCUs of the first rows; decoding zero bits for the rest would take
    // every MCU of the frame (once per scan for the progressive one).
    EXPECT_LT(decoder.Inner().CodedUnitsDecoded(), mcus / 50);
  }
}

}  // namespace
