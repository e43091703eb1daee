// Damaged streams end in a result code or in rows, never in a crash or a read outside the data
// (the tests run under AddressSanitizer).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "foundation/stream.h"
#include "tests/formats/jpeg_test_support.h"

namespace {

// Initialises on `bytes` and, when that works, asks for a few rows at every scale.
void Exercise(const std::vector<uint8_t>& bytes) {
  TGIS_JPEGDecoder decoder;
  decoder.SetMemoryCap(int64_t{64} << 20);
  TGIS_MemoryStream stream(bytes);
  decoder.LoadFromStream(stream);
  if (decoder.Initialize(gisLayerDormantOff) != 0) return;
  const int32_t width = std::min(decoder.Width(), 4096);
  std::vector<uint8_t> row(static_cast<size_t>(width) * 3);
  for (int32_t scale : {1, 2, 4, 8}) {
    decoder.SetScale(scale);
    for (int32_t line : {decoder.Height() - 1, 0, decoder.Height() / 2}) {
      const int32_t written = decoder.DecodeLine(row.data(), line, 0, (width + scale - 1) / scale);
      ASSERT_LE(written, static_cast<int32_t>(row.size()));
    }
  }
}

const char* const kFiles[] = {"small_420.jpg", "small_progressive.jpg", "small_grey.jpg",
                              "tall_444_restart1.jpg"};

TEST(JpegHostileStreams, CutAtEveryOffset) {
  for (const char* file : kFiles) {
    const std::vector<uint8_t> bytes = jpeg_test::ReadFile(jpeg_test::DataPath(file));
    for (size_t cut = 0; cut < bytes.size(); cut += file[0] == 't' ? 37 : 1) {
      SCOPED_TRACE(std::string(file) + " cut at " + std::to_string(cut));
      Exercise({bytes.begin(), bytes.begin() + static_cast<ptrdiff_t>(cut)});
    }
  }
}

TEST(JpegHostileStreams, BitsFlipped) {
  for (const char* file : kFiles) {
    const std::vector<uint8_t> bytes = jpeg_test::ReadFile(jpeg_test::DataPath(file));
    for (size_t bit = 0; bit < bytes.size() * 8; bit += 13) {
      std::vector<uint8_t> flipped = bytes;
      flipped[bit / 8] ^= static_cast<uint8_t>(1u << (bit % 8));
      SCOPED_TRACE(std::string(file) + " bit " + std::to_string(bit));
      Exercise(flipped);
    }
  }
}

// Headers that lie about their lengths, in front of a good picture.
TEST(JpegHostileStreams, BadSegmentLengths) {
  const std::vector<uint8_t> good = jpeg_test::ReadFile(jpeg_test::DataPath("small_420.jpg"));
  const std::vector<std::vector<uint8_t>> heads = {
      {0xFF, 0xD8, 0xFF, 0xC4, 0x00, 0x00},              // DHT of length 0
      {0xFF, 0xD8, 0xFF, 0xC4, 0x00, 0x01, 0x00},        // DHT of length 1
      {0xFF, 0xD8, 0xFF, 0xC4, 0xFF, 0xFF, 0x00, 0x80},  // DHT longer than the stream
      {0xFF, 0xD8, 0xFF, 0xDB, 0x00, 0x00},              // DQT of length 0
      {0xFF, 0xD8, 0xFF, 0xDB, 0x00, 0x44, 0x10},        // 16-bit DQT in an 8-bit length
      {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x00},              // APP0 of length 0
      {0xFF, 0xD8, 0xFF, 0xDD, 0x00, 0x04, 0x00, 0x01},  // restarts every MCU, with no markers
  };
  for (const auto& head : heads) {
    std::vector<uint8_t> bytes = head;
    bytes.insert(bytes.end(), good.begin() + 2, good.end());
    Exercise(bytes);
  }
}

}  // namespace

namespace {

// An application or comment segment whose length is below 2 (which cannot be) holds nothing:
// the picture behind it decodes as without it, instead of being skipped over with 64 KiB.
TEST(JpegHostileStreams, SegmentLengthsBelowTwoHoldNothing) {
  const std::vector<uint8_t> good = jpeg_test::ReadFile(jpeg_test::DataPath("small_420.jpg"));
  const jpeg_test::Picture want = jpeg_test::DecodeAll(good, 1);
  for (const std::vector<uint8_t>& segment : std::vector<std::vector<uint8_t>>{
           {0xFF, 0xE1, 0x00, 0x00}, {0xFF, 0xFE, 0x00, 0x01}, {0xFF, 0xEE, 0x00, 0x00}}) {
    std::vector<uint8_t> bytes(good.begin(), good.begin() + 2);
    bytes.insert(bytes.end(), segment.begin(), segment.end());
    bytes.insert(bytes.end(), good.begin() + 2, good.end());
    SCOPED_TRACE(segment[1]);
    TGIS_JPEGDecoder decoder;
    jpeg_test::Open(decoder, bytes);
    EXPECT_EQ(jpeg_test::DecodeAll(decoder, 1).pixels, want.pixels);
    EXPECT_EQ(decoder.Inner().DecodeResult(), 0);
    EXPECT_FALSE(decoder.Inner().DataEndedEarly());
  }
}

}  // namespace

namespace {

// Where the first scan's coded data begins (just past its header).
size_t ScanDataStart(const std::vector<uint8_t>& bytes) {
  for (size_t i = 2; i + 3 < bytes.size(); ++i)
    if (bytes[i] == 0xFF && bytes[i + 1] == 0xDA)
      return i + 2 + (static_cast<size_t>(bytes[i + 2]) << 8 | bytes[i + 3]);
  return bytes.size();
}

// A marker met inside the coded data ends it: the rows decoded before it stay, the rest is
// filled with mid-grey, and the stream is reported as ending early, never as a clean picture
// decoded from the marker's bytes.
TEST(JpegHostileStreams, MarkerInsideCodedDataEndsIt) {
  const std::vector<uint8_t> good = jpeg_test::ReadFile(jpeg_test::DataPath("small_420.jpg"));
  const jpeg_test::Picture want = jpeg_test::DecodeAll(good, 1);
  const size_t data = ScanDataStart(good);
  // Three quarters into the data: past the first row of MCUs, before the last.
  size_t late = data + (good.size() - data) * 3 / 4;
  while (good[late - 1] == 0xFF) ++late;  // not between a 0xFF and its stuffed zero
  size_t header = data;
  while (good[header] != 0xFF || good[header + 1] != 0xDA) --header;
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    bool firstRowKept;
  };
  std::vector<Case> cases;
  cases.push_back({"unknown marker amid the data", good, true});
  cases.back().bytes.insert(cases.back().bytes.begin() + static_cast<ptrdiff_t>(late),
                            {0xFF, 0x99});
  cases.push_back({"scan header given twice", good, false});
  cases.back().bytes.insert(cases.back().bytes.begin() + static_cast<ptrdiff_t>(data),
                            good.begin() + static_cast<ptrdiff_t>(header),
                            good.begin() + static_cast<ptrdiff_t>(data));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TGIS_JPEGDecoder decoder;
    jpeg_test::Open(decoder, c.bytes);
    const jpeg_test::Picture got = jpeg_test::DecodeAll(decoder, 1);
    ASSERT_EQ(got.pixels.size(), want.pixels.size());
    EXPECT_TRUE(decoder.Inner().DataEndedEarly());
    const size_t row = static_cast<size_t>(want.width) * 3;
    EXPECT_EQ(std::equal(got.pixels.begin(), got.pixels.begin() + static_cast<ptrdiff_t>(row),
                         want.pixels.begin()),
              c.firstRowKept);
    // The last MCU lies past the marker: the mid-grey of blocks without coefficients.
    EXPECT_TRUE(std::all_of(got.pixels.end() - 3, got.pixels.end(),
                            [](uint8_t v) { return v == 128; }));
  }
}

// Bytes between segments are passed over up to the next marker: the picture decodes as without
// them, and the damage is reported.
TEST(JpegHostileStreams, StrayBytesBetweenSegmentsAreSkipped) {
  const std::vector<uint8_t> good = jpeg_test::ReadFile(jpeg_test::DataPath("small_420.jpg"));
  const jpeg_test::Picture want = jpeg_test::DecodeAll(good, 1);
  size_t header = ScanDataStart(good);
  while (good[header] != 0xFF || good[header + 1] != 0xDA) --header;
  for (const size_t at : {size_t{2}, header}) {
    std::vector<uint8_t> bytes = good;
    bytes.insert(bytes.begin() + static_cast<ptrdiff_t>(at), {0x00, 0x11, 0xD8});
    SCOPED_TRACE(at);
    TGIS_JPEGDecoder decoder;
    jpeg_test::Open(decoder, bytes);
    EXPECT_EQ(jpeg_test::DecodeAll(decoder, 1).pixels, want.pixels);
    EXPECT_EQ(decoder.Inner().DecodeResult(), 0);
    EXPECT_FALSE(decoder.Inner().DataEndedEarly());
    EXPECT_TRUE(decoder.Inner().StrayBytesSkipped());
  }
  TGIS_JPEGDecoder clean;
  jpeg_test::Open(clean, good);
  jpeg_test::DecodeAll(clean, 1);
  EXPECT_FALSE(clean.Inner().StrayBytesSkipped());
}

// A JFIF header of a major version other than 1 is damaged: the picture decodes as the frame
// says, and the damage is reported (djpeg warns of it too).
TEST(JpegHostileStreams, UnknownJfifVersionIsReported) {
  const std::vector<uint8_t> good = jpeg_test::ReadFile(jpeg_test::DataPath("small_420.jpg"));
  const jpeg_test::Picture want = jpeg_test::DecodeAll(good, 1);
  ASSERT_TRUE(good[2] == 0xFF && good[3] == 0xE0 && good[6] == 'J' && good[11] == 1);
  for (const uint8_t major : {uint8_t{1}, uint8_t{0}, uint8_t{2}, uint8_t{161}}) {
    std::vector<uint8_t> bytes = good;
    bytes[11] = major;
    SCOPED_TRACE(major);
    TGIS_JPEGDecoder decoder;
    jpeg_test::Open(decoder, bytes);
    EXPECT_EQ(jpeg_test::DecodeAll(decoder, 1).pixels, want.pixels);
    EXPECT_EQ(decoder.Inner().JfifVersionUnknown(), major != 1);
  }
}

// Coded bits written as text ("0" and "1"), the last byte filled with ones, 0xFF stuffed.
std::vector<int> CodedBytes(const std::string& _bits) {
  std::vector<int> data;
  for (size_t at = 0; at < _bits.size(); at += 8) {
    std::string byte = _bits.substr(at, 8);
    byte.resize(8, '1');
    data.push_back(std::stoi(byte, nullptr, 2));
    if (data.back() == 0xFF) data.push_back(0x00);
  }
  return data;
}

// The tables of the made pictures below: one quantisation table (64 at the DC place, 200 at the
// last one, 1 elsewhere), a DC table of 4-bit codes (the category) and an AC table of 8-bit codes
// for EOB, ZRL, 0xF1, 0x11, 0x01 and 0x31, in that order.
void PutTables(jpeg_test::StreamBuilder& _b) {
  std::vector<int> quant(64, 1);
  quant[0] = 64;
  quant[63] = 200;
  _b.Bytes({0xFF, 0xDB, 0x00, 0x43, 0x00});
  for (int q : quant) _b.Bytes({q});
  _b.Bytes({0xFF, 0xC4, 0x00, 0x1F, 0x00, 0, 0, 0, 12, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  for (int symbol = 0; symbol < 12; ++symbol) _b.Bytes({symbol});
  _b.Bytes({0xFF, 0xC4, 0x00, 0x19, 0x10, 0, 0, 0, 0, 0, 0, 0, 6, 0, 0, 0, 0, 0, 0, 0, 0});
  _b.Bytes({0x00, 0xF0, 0xF1, 0x11, 0x01, 0x31});
}

// The picture of a stream no decoder calls damaged, decoded whole at full size.
jpeg_test::Picture DecodeUndamaged(const std::vector<uint8_t>& _bytes) {
  TGIS_JPEGDecoder decoder;
  jpeg_test::Open(decoder, _bytes);
  jpeg_test::Picture picture = jpeg_test::DecodeAll(decoder, 1);
  EXPECT_FALSE(decoder.Inner().EntropyDataDamaged());
  EXPECT_FALSE(decoder.Inner().DataEndedEarly());
  return picture;
}

// Ours and djpeg's grey picture of `_bytes` the same sample for sample, djpeg warning of nothing
// (nothing to compare without djpeg).
void ExpectDjpegsPicture(const std::vector<uint8_t>& _bytes, const jpeg_test::Picture& _ours,
                         const std::string& _name) {
  if (!jpeg_test::HaveTool("djpeg")) return;
  const std::string dir = jpeg_test::ScratchFolder(_name);
  FILE* out = std::fopen((dir + "/t.jpg").c_str(), "wb");
  ASSERT_NE(out, nullptr);
  std::fwrite(_bytes.data(), 1, _bytes.size(), out);
  std::fclose(out);
  ASSERT_TRUE(jpeg_test::Run("djpeg -outfile " + dir + "/ref.pnm " + dir + "/t.jpg"));
  const std::optional<jpeg_test::Picture> reference =
      jpeg_test::ReadPnm(jpeg_test::ReadFile(dir + "/ref.pnm"));
  ASSERT_TRUE(reference.has_value());
  ASSERT_EQ(reference->width, _ours.width);
  for (int32_t y = 0; y < _ours.height; ++y)
    for (int32_t x = 0; x < _ours.width; ++x)
      EXPECT_EQ(_ours.At(x, y, 0), reference->At(x, y, 0)) << x << "," << y;
}

// A run of zeros that passes the end of a block still carries its value bits: the value lands on
// the block's last place, as djpeg puts it, and the next block is read from the bit after them.
// A grey 16 x 8 picture. Block 1: DC difference 0, three runs of sixteen zeros (to place 49),
// then a run of fifteen and a value of 1, which would stand at place 64. Block 2: DC difference
// +1, end of block.
TEST(JpegHostileStreams, ARunPastTheBlockEndKeepsItsValue) {
  const std::string bitText = "0000" "00000001" "00000001" "00000001" "00000010" "1"  // block 1
                              "0001" "1" "00000000";                                  // block 2
  jpeg_test::StreamBuilder b;
  b.Soi();
  PutTables(b);
  b.Frame(0xC0, 8, 8, 16, {{1, 0x11, 0}});
  b.Bytes({0xFF, 0xDA, 0x00, 0x08, 0x01, 0x01, 0x00, 0x00, 0x3F, 0x00});
  for (int byte : CodedBytes(bitText)) b.Bytes({byte});
  const std::vector<uint8_t> bytes = b.Bytes({0xFF, 0xD9}).Done();

  const jpeg_test::Picture picture = DecodeUndamaged(bytes);
  ASSERT_EQ(picture.width, 16);
  int32_t low = 255, high = 0;
  for (int32_t y = 0; y < 8; ++y)
    for (int32_t x = 0; x < 8; ++x) {
      low = std::min<int32_t>(low, picture.At(x, y, 0));
      high = std::max<int32_t>(high, picture.At(x, y, 0));
      EXPECT_EQ(picture.At(8 + x, y, 0), 136) << x << "," << y;  // 128 + 64 / 8
    }
  // The highest frequency in both directions: a checkerboard of about ±24 around mid-grey.
  EXPECT_LT(low, 110);
  EXPECT_GT(high, 146);
  ExpectDjpegsPicture(bytes, picture, "run_past_block_end");
}

// The same in a progressive refinement: a new coefficient whose run of zeros finds no zero left
// in the band lands on the block's last place, as djpeg puts it, in a picture no decoder calls
// damaged. A grey 8 x 8 picture: DC 0, no AC values in the first pass, then a refinement of three
// runs of sixteen zeros and a run of fifteen with a new coefficient of +1.
TEST(JpegHostileStreams, ARefinementPastTheBandKeepsItsValue) {
  jpeg_test::StreamBuilder b;
  b.Soi();
  PutTables(b);
  b.Frame(0xC2, 8, 8, 8, {{1, 0x11, 0}});
  const auto scan = [&b](int _ss, int _se, int _approximation, const std::string& _bits) {
    b.Bytes({0xFF, 0xDA, 0x00, 0x08, 0x01, 0x01, 0x00, _ss, _se, _approximation});
    for (int byte : CodedBytes(_bits)) b.Bytes({byte});
  };
  scan(0, 0, 0x00, "0000");
  scan(1, 63, 0x01, "00000000");
  scan(1, 63, 0x10, "00000001" "00000001" "00000001" "00000010" "1");
  const std::vector<uint8_t> bytes = b.Bytes({0xFF, 0xD9}).Done();

  const jpeg_test::Picture picture = DecodeUndamaged(bytes);
  ASSERT_EQ(picture.width, 8);
  int32_t low = 255, high = 0;
  for (int32_t y = 0; y < 8; ++y)
    for (int32_t x = 0; x < 8; ++x) {
      low = std::min<int32_t>(low, picture.At(x, y, 0));
      high = std::max<int32_t>(high, picture.At(x, y, 0));
    }
  // Once dropped: a flat mid-grey block.
  EXPECT_LT(low, 110);
  EXPECT_GT(high, 146);
  ExpectDjpegsPicture(bytes, picture, "refinement_past_band");
}

}  // namespace
