// The LZW compressor's streams: their code layout, and their decoding by this engine's decoder
// and by libtiff.

#include <gtest/gtest.h>

#include <random>

#include "formats/raster/tiff/tiff_decoder.h"
#include "formats/raster/tiff/tiff_lzw_compressor.h"
#include "foundation/stream.h"
#include "tests/formats/tiff_test_support.h"

namespace {

using Rows = std::vector<std::vector<uint8_t>>;

// Each row goes in as one call, the first with Start and the others with Continue, and a closing
// call with no data and Finish flushes what is still held back. After each call only the first n
// bytes of OutBuff belong to the stream. perCall gets one count for each row plus one for Finish.
std::vector<uint8_t> Compress(TGIS_FileTIFFLZWCompRecord& lzw, const Rows& rows,
                              std::vector<int32_t>* perCall = nullptr) {
  std::vector<uint8_t> stream;
  auto take = [&](int32_t n) {
    if (perCall) perCall->push_back(n);
    stream.insert(stream.end(), lzw.OutBuff().begin(), lzw.OutBuff().begin() + n);
  };
  for (size_t i = 0; i < rows.size(); ++i)
    take(lzw.LZWCompress(rows[i].data(), static_cast<int32_t>(rows[i].size()),
                         i == 0 ? TGIS_FileTIFFLZWCompRecord::Start
                                : TGIS_FileTIFFLZWCompRecord::Continue));
  take(lzw.LZWCompress(nullptr, 0, TGIS_FileTIFFLZWCompRecord::Finish));
  return stream;
}

// The codes of a stream with their widths, read as a TIFF reader reads them.
std::vector<std::pair<uint32_t, int>> Codes(const std::vector<uint8_t>& s, size_t* bitsUsed) {
  std::vector<std::pair<uint32_t, int>> codes;
  size_t bit = 0;
  // Mirrors the reader's table: next is its first free code, 258 after a Clear because 256 and 257
  // are the Clear and end codes.
  uint32_t next = 258;
  bool first = true;
  for (;;) {
    // The width grows one code early: at next = 510 the sum is 511 and a code has 9 bits, at next
    // = 511 it is 512 and the code has 10.
    const int width = next + 1 >= 2048 ? 12 : next + 1 >= 1024 ? 11 : next + 1 >= 512 ? 10 : 9;
    // A stream that lacks its end code stops here instead of being read past its last byte.
    if (bit + width > s.size() * 8) break;
    uint32_t code = 0;
    // Bits are taken from the high end of each byte, so bit 0 of the stream is the top bit of s[0]
    // and a code may straddle bytes.
    for (int i = 0; i < width; ++i, ++bit) code = code << 1 | ((s[bit / 8] >> (7 - bit % 8)) & 1);
    codes.push_back({code, width});
    if (code == 257) break;
    if (code == 256) {
      next = 258;
      first = true;
    } else if (first) {
      // The first code after a Clear has no predecessor to extend, so it adds no table entry and
      // next stays at 258.
      first = false;
    } else {
      ++next;
    }
  }
  *bitsUsed = bit;
  return codes;
}

Rows RandomAndFlatRows() {
  // The fixed seed gives the same bytes in every run. Rows 2, 5, 8 and 11 are flat, so long
  // repeats are tested beside data that hardly compresses.
  std::mt19937 rng(7);
  Rows rows;
  for (int r = 0; r < 12; ++r) {
    std::vector<uint8_t> row(3000);
    for (auto& b : row) b = r % 3 == 2 ? uint8_t{200} : static_cast<uint8_t>(rng());
    rows.push_back(row);
  }
  return rows;
}

std::vector<uint8_t> Joined(const Rows& rows) {
  std::vector<uint8_t> all;
  for (const auto& r : rows) all.insert(all.end(), r.begin(), r.end());
  return all;
}

TEST(LzwCompressorTest, StreamStartsWithClearEndsWithEndCodeAndWidensOneCodeEarly) {
  TGIS_FileTIFFLZWCompRecord lzw;
  const Rows rows = RandomAndFlatRows();
  const std::vector<uint8_t> stream = Compress(lzw, rows);
  size_t bits = 0;
  const auto codes = Codes(stream, &bits);
  ASSERT_GE(codes.size(), 3u);
  EXPECT_EQ(codes.front(), (std::pair<uint32_t, int>{256, 9}));
  EXPECT_EQ(codes.back().first, 257u);
  // Rounds up to whole bytes: 27 bits used need (27 + 7) / 8 = 4 bytes.
  EXPECT_EQ((bits + 7) / 8, stream.size()) << "the stream ends on the end code's byte";
  // With bits % 8 = 3, five low bits of the last byte are unused and the mask is 31.
  if (bits % 8) {
    EXPECT_EQ(stream.back() & ((1u << (8 - bits % 8)) - 1), 0u) << "zero padding";
  }

  // Random bytes fill the table: a Clear in 12 bits, and the code after it in 9 bits.
  size_t clears = 0;
  // Skips the opening Clear, and stops before the last code so that codes[i + 1] exists.
  for (size_t i = 1; i + 1 < codes.size(); ++i)
    if (codes[i].first == 256) {
      ++clears;
      EXPECT_EQ(codes[i].second, 12);
      EXPECT_EQ(codes[i + 1].second, 9);
    }
  EXPECT_GE(clears, 2u);
  for (const auto& [code, width] : codes) EXPECT_LT(code, 4094u);
}

TEST(LzwCompressorTest, SmallRowsMayReturnNothingUntilTheStreamEnds) {
  TGIS_FileTIFFLZWCompRecord lzw;
  std::vector<int32_t> perCall;
  const Rows rows(3, std::vector<uint8_t>(40, 9));
  const std::vector<uint8_t> stream = Compress(lzw, rows, &perCall);
  EXPECT_EQ(perCall[0], 0);
  // The stream joins the output of the calls, so the last count can equal its size only if the
  // earlier calls gave nothing.
  EXPECT_EQ(perCall.back(), static_cast<int32_t>(stream.size()));
}

TEST(LzwCompressorTest, StreamsDecodeToTheRowsWithThisDecoderAndWithLibtiff) {
  const Rows rows = RandomAndFlatRows();
  TGIS_FileTIFFLZWCompRecord lzw;
  // Two strips in a row through one record: the second starts afresh.
  Compress(lzw, Rows{{1, 2, 3}});
  const std::vector<uint8_t> stream = Compress(lzw, rows);
  const uint32_t width = 1000, height = static_cast<uint32_t>(rows.size());
  const std::vector<uint8_t> file = tiff_test::MakeTiffAround(width, height, 3, 8, 5, stream);

  TGIS_MemoryStream memory(file);
  // The whole picture is one strip that starts right after the 8-byte TIFF header. The decoder is
  // given a pointer to this list, so the list must outlive the decoding.
  const std::vector<TGIS_FileTIFF_StripInfo64> strips = {
      {8, static_cast<int64_t>(stream.size())}};
  TGIS_FileTIFFDecoder d;
  d.tds.Compression = gisCompressionTypeLZW;
  d.tds.RowBytes = 3000;
  d.tds.RowPixels = 1000;
  d.tds.StripList = &strips;
  d.tds.RowsPerStrip = height;
  d.tds.TiffStream = &memory;
  d.SetUp();
  for (uint32_t y = 0; y < height; ++y) {
    ASSERT_EQ(d.LZWDecodeLine(static_cast<int32_t>(y), -1), 3000);
    std::vector<uint8_t> expected = rows[y];
    // The decoder delivers each pixel with its first and third bytes exchanged: a stored 1, 2, 3
    // is expected as 3, 2, 1.
    for (size_t i = 0; i < expected.size(); i += 3) std::swap(expected[i], expected[i + 2]);
    ASSERT_TRUE(std::equal(expected.begin(), expected.end(), d.tds.LineBuffer.begin())) << y;
  }

  // The skip comes after the checks of this engine's decoder, so those count even without the
  // tool.
  if (!tiff_test::HaveTool("tiffcp")) GTEST_SKIP() << "tiffcp is missing";
  const std::string dir = tiff_test::ScratchDir("lzw_compressor");
  tiff_test::WriteFile(dir + "/ours.tif", file);
  ASSERT_TRUE(tiff_test::Run("tiffcp -c none " + dir + "/ours.tif " + dir + "/plain.tif"));
  const std::vector<uint8_t> plain = tiff_test::ReadFile(dir + "/plain.tif");
  const tiff_test::TiffPage page = tiff_test::ParseTiff(plain);
  std::vector<uint8_t> pixels;
  // tiffcp may cut the picture into other strips, so they are joined in order. The bytes keep the
  // file's sample order and need no exchange here.
  for (const auto& s : page.strips)
    pixels.insert(pixels.end(), plain.begin() + s.StripOffsets,
                  plain.begin() + s.StripOffsets + s.StripByteCounts);
  EXPECT_EQ(pixels, Joined(rows));
}

}  // namespace
