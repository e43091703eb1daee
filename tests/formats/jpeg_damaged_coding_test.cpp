// Coded data that no sound encoder writes (tables that cannot code it, restart markers missing,
// bytes left after a scan) is reported, not decoded into a picture that passes for whole; a
// frame decoded whole is never handed out at a scale it is not stored in.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "formats/raster/jpeg/jpeg_result_codes.h"
#include "foundation/stream.h"
#include "tests/formats/jpeg_test_support.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes Fixture(const char* _name) { return jpeg_test::ReadFile(jpeg_test::DataPath(_name)); }

// Where the segment with marker `_marker` starts (its 0xFF), the `_nth` of them.
size_t FindSegment(const Bytes& _bytes, uint8_t _marker, int _nth = 0) {
  for (size_t i = 2; i + 3 < _bytes.size();) {
    if (_bytes[i] != 0xFF) return _bytes.size();
    if (_bytes[i + 1] == _marker && _nth-- == 0) return i;
    if (_bytes[i + 1] == 0xDA) return _bytes.size();
    i += 2 + (_bytes[i + 2] << 8 | _bytes[i + 3]);
  }
  return _bytes.size();
}

// The picture decoded at `_scale`: whether anything reported damage or refused it.
struct Outcome {
  bool reported = false;
  int32_t result = 0;
};

Outcome Decode(const Bytes& _bytes, int32_t _scale = 1) {
  TGIS_JPEGDecoder decoder;
  TGIS_MemoryStream stream(_bytes);
  decoder.LoadFromStream(stream);
  Outcome o;
  o.result = decoder.Initialize(gisLayerDormantOff);
  if (o.result != 0) {
    o.reported = true;
    return o;
  }
  jpeg_test::DecodeAll(decoder, _scale);
  const T_jpegDecoder& inner = decoder.Inner();
  o.result = inner.DecodeResult();
  o.reported = o.result != 0 || inner.DataEndedEarly() || inner.StrayBytesSkipped() ||
               inner.JfifVersionUnknown() || inner.EntropyDataDamaged();
  return o;
}

// The first Huffman table segment replaced by one DC table 0 with these counts (lengths 1-16)
// and symbols 0, 1, 2, ...
Bytes WithDcTable(const Bytes& _good, const std::vector<int>& _counts) {
  Bytes bytes = _good;
  const size_t at = FindSegment(bytes, 0xC4);
  EXPECT_LT(at, bytes.size());
  const size_t end = at + 2 + (bytes[at + 2] << 8 | bytes[at + 3]);
  int symbols = 0;
  for (int c : _counts) symbols += c;
  Bytes segment = {0xFF, 0xC4, static_cast<uint8_t>((19 + symbols) >> 8),
                   static_cast<uint8_t>((19 + symbols) & 0xFF), 0x00};
  for (int c : _counts) segment.push_back(static_cast<uint8_t>(c));
  for (int s = 0; s < symbols; ++s) segment.push_back(static_cast<uint8_t>(std::min(s, 11)));
  // The AC tables and the other DC table stay: only DC table 0 is redefined.
  bytes.insert(bytes.begin() + static_cast<ptrdiff_t>(end), segment.begin(), segment.end());
  return bytes;
}

TEST(JpegDamagedCoding, SoundPicturesReportNothingAtAnyScale) {
  for (const char* file : {"small_420.jpg", "small_444.jpg", "small_grey.jpg",
                           "small_progressive.jpg", "tall_420_restart5.jpg",
                           "tall_444_restart1.jpg", "small_separate_scans.jpg"})
    for (int32_t scale : {1, 2, 4, 8}) {
      const Outcome o = Decode(Fixture(file), scale);
      EXPECT_FALSE(o.reported) << file << " at 1/" << scale << ", result " << o.result;
    }
}

TEST(JpegDamagedCoding, TablesThatCannotCodeThePictureAreReported) {
  const Bytes good = Fixture("small_420.jpg");
  std::vector<int> oversubscribed(16, 0);
  oversubscribed[0] = 2;  // two codes of one bit: the second is the code of all ones
  std::vector<int> overfull(16, 0);
  overfull[1] = 3;
  overfull[2] = 4;  // three codes of two bits leave room for two of three bits, not four
  std::vector<int> empty(16, 0);
  std::vector<int> allSixteen(16, 0);
  allSixteen[15] = 12;  // every code 16 bits long: the picture's own codes are no codes of it
  const Outcome a = Decode(WithDcTable(good, oversubscribed));
  EXPECT_EQ(a.result, jpeg_result::kHuffmanOversubscribed);
  const Outcome b = Decode(WithDcTable(good, overfull));
  EXPECT_EQ(b.result, jpeg_result::kHuffmanOversubscribed);
  for (const auto& counts : {empty, allSixteen})
    for (int32_t scale : {1, 8}) EXPECT_TRUE(Decode(WithDcTable(good, counts), scale).reported);
}

// A sequential scan that names a table the stream leaves out takes the standard one, as libjpeg
// does: this picture was coded with the standard tables, so it decodes the same without any one
// of them. A progressive scan has no standard table to take: its codes are found bad.
TEST(JpegDamagedCoding, ATableLeftOutIsTheStandardOneInSequentialScansOnly) {
  const auto without = [](Bytes _bytes, int _nth) {
    const size_t at = FindSegment(_bytes, 0xC4, _nth);
    EXPECT_LT(at, _bytes.size());
    const size_t end = at + 2 + (_bytes[at + 2] << 8 | _bytes[at + 3]);
    _bytes.erase(_bytes.begin() + static_cast<ptrdiff_t>(at),
                 _bytes.begin() + static_cast<ptrdiff_t>(end));
    return _bytes;
  };
  const Bytes good = Fixture("small_420.jpg");
  const std::vector<uint8_t> sound = jpeg_test::DecodeAll(good, 1).pixels;
  for (int nth = 0; nth < 4; ++nth) {
    const Bytes bytes = without(good, nth);
    EXPECT_FALSE(Decode(bytes).reported) << nth;
    EXPECT_EQ(jpeg_test::DecodeAll(bytes, 1).pixels, sound) << nth;
  }
  // Its second segment holds the DC table of the first scan's chroma.
  EXPECT_TRUE(Decode(without(Fixture("small_progressive.jpg"), 1)).reported);
}

// A quantisation table no encoder writes for these coefficients (a damaged one) dequantises them
// past what any 8-bit picture holds: the transforms limit such values, so the picture differs
// from other decoders' and is reported, whether decoded strip by strip or whole.
TEST(JpegDamagedCoding, CoefficientsPastAnyPictureAreReported) {
  for (const char* file : {"small_420.jpg", "small_progressive.jpg", "small_separate_scans.jpg"}) {
    Bytes bytes = Fixture(file);
    const size_t at = FindSegment(bytes, 0xDB);
    ASSERT_LT(at, bytes.size());
    std::fill(bytes.begin() + static_cast<ptrdiff_t>(at) + 5,
              bytes.begin() + static_cast<ptrdiff_t>(at) + 5 + 64, uint8_t{255});
    EXPECT_TRUE(Decode(bytes).reported) << file;
  }
}

TEST(JpegDamagedCoding, MisplacedMarkersAndLeftoverBytesAreReported) {
  const Bytes good = Fixture("small_420.jpg");
  // A restart interval with no restart marker in the data.
  Bytes noMarkers = good;
  const size_t scan = FindSegment(noMarkers, 0xDA);
  ASSERT_LT(scan, noMarkers.size());
  noMarkers.insert(noMarkers.begin() + static_cast<ptrdiff_t>(scan),
                   {0xFF, 0xDD, 0x00, 0x04, 0x00, 0x01});
  // Bytes between the end of the coded data and the end-of-image marker.
  Bytes leftover = good;
  ASSERT_EQ(leftover[leftover.size() - 2], 0xFF);
  leftover.insert(leftover.end() - 2, {0x12, 0x34, 0x56});
  // A restart marker taken out of a picture that has them.
  Bytes restarts = Fixture("tall_444_restart1.jpg");
  Bytes missing;
  // A restart marker out of turn: numbered as the one after it.
  Bytes renumbered;
  for (size_t i = FindSegment(restarts, 0xDA) + 2; i + 1 < restarts.size(); ++i)
    if (restarts[i] == 0xFF && restarts[i + 1] >= 0xD0 && restarts[i + 1] <= 0xD7) {
      missing = restarts;
      missing.erase(missing.begin() + static_cast<ptrdiff_t>(i),
                    missing.begin() + static_cast<ptrdiff_t>(i) + 2);
      renumbered = restarts;
      renumbered[i + 1] = static_cast<uint8_t>(0xD0 + ((restarts[i + 1] - 0xD0 + 1) & 7));
      break;
    }
  ASSERT_FALSE(missing.empty());
  for (const Bytes* bytes : {&noMarkers, &leftover, &missing, &renumbered})
    for (int32_t scale : {1, 4}) EXPECT_TRUE(Decode(*bytes, scale).reported) << scale;
}

// Every scan costs a pass over the picture: a stream of thousands is refused, not decoded for
// seconds.
TEST(JpegDamagedCoding, ThousandsOfScansAreRefused) {
  const Bytes good = Fixture("small_progressive.jpg");
  // The last scan (header and data) given again and again before the end of the image.
  size_t last = good.size();
  for (size_t i = 2; i + 1 < good.size(); ++i)
    if (good[i] == 0xFF && good[i + 1] == 0xDA) last = i;
  ASSERT_LT(last, good.size());
  const Bytes scan(good.begin() + static_cast<ptrdiff_t>(last), good.end() - 2);
  Bytes many(good.begin(), good.end() - 2);
  for (int i = 0; i < T_jpegDecoder::kMaxScans; ++i)
    many.insert(many.end(), scan.begin(), scan.end());
  many.insert(many.end(), {0xFF, 0xD9});
  EXPECT_EQ(Decode(many).result, jpeg_result::kTooManyScans);
}

// A baseline frame whose components are coded in scans of their own is decoded whole: the
// decoder says so before any row is asked for, and the rows are those of the full picture.
TEST(JpegDamagedCoding, SeparateScansAreNotScaledBehindTheCallersBack) {
  const Bytes bytes = Fixture("small_separate_scans.jpg");
  const jpeg_test::Picture full = jpeg_test::DecodeAll(bytes, 1);
  for (int32_t scale : {2, 4, 8}) {
    TGIS_JPEGDecoder decoder;
    jpeg_test::Open(decoder, bytes);
    decoder.SetScale(scale);
    EXPECT_EQ(decoder.Scale(), 1) << scale;
    EXPECT_EQ(jpeg_test::DecodeAll(decoder, scale).pixels, full.pixels) << scale;
  }
}

}  // namespace
