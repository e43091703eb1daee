// Row addressing of the strip decoder (same row, later rows, earlier rows, recorded PackBits row
// starts), the predictor's sample arithmetic, and damaged strips.

#include <gtest/gtest.h>
#include <zlib.h>

#include <random>

#include "formats/raster/red_blue_swap.h"
#include "formats/raster/tiff/tiff_decoder.h"
#include "formats/raster/tiff/tiff_horizontal_predictor.h"
#include "formats/raster/tiff/tiff_lzw_compressor.h"
#include "foundation/exception.h"
#include "foundation/stream.h"
#include "tests/support/sweep_seed.h"

namespace {

// A file of 8 header bytes followed by one strip.
struct OneStrip {
  TGIS_MemoryStream stream;
  std::vector<TGIS_FileTIFF_StripInfo64> strips;
  TGIS_FileTIFFDecoder d;

  OneStrip(TGIS_CompressionType kind, const std::vector<uint8_t>& strip, uint32_t rowBytes,
           uint32_t rowPixels, uint32_t rows, int64_t byteCount = -1)
      : stream(WithHeader(strip)) {
    strips = {{8, byteCount < 0 ? static_cast<int64_t>(strip.size()) : byteCount}};
    d.tds.Compression = kind;
    d.tds.RowBytes = rowBytes;
    d.tds.RowPixels = rowPixels;
    d.tds.StripList = &strips;
    d.tds.RowsPerStrip = rows;
    d.tds.TotalRowsNo = static_cast<int32_t>(rows);
    d.tds.TiffStream = &stream;
    d.SetUp();
    d.ResetPackLineTable();
  }
  static std::vector<uint8_t> WithHeader(const std::vector<uint8_t>& strip) {
    std::vector<uint8_t> f(8, 0);
    f.insert(f.end(), strip.begin(), strip.end());
    return f;
  }
  int32_t Row(int32_t line) {
    switch (d.tds.Compression) {
      case gisCompressionTypeLZW:
        return d.LZWDecodeLine(line, -1);
      case gisCompressionTypePackBits:
        return d.PackBitsDecodeLine(line, -1);
      default:
        return d.ZLIBDecodeLine(line, -1);
    }
  }
  std::vector<uint8_t> Bytes() const {
    return {d.tds.LineBuffer.begin(), d.tds.LineBuffer.begin() + d.tds.RowBytes};
  }
};

std::vector<uint8_t> Lzw(const std::vector<uint8_t>& bytes) {
  TGIS_FileTIFFLZWCompRecord c;
  std::vector<uint8_t> s;
  int32_t n = c.LZWCompress(bytes.data(), static_cast<int32_t>(bytes.size()), 0);
  s.insert(s.end(), c.OutBuff().begin(), c.OutBuff().begin() + n);
  n = c.LZWCompress(nullptr, 0, 2);
  s.insert(s.end(), c.OutBuff().begin(), c.OutBuff().begin() + n);
  return s;
}

std::vector<uint8_t> Zlib(const std::vector<uint8_t>& bytes) {
  uLongf size = compressBound(bytes.size());
  std::vector<uint8_t> out(size);
  compress(out.data(), &size, bytes.data(), bytes.size());
  out.resize(size);
  return out;
}

// 8 rows of 16 grey bytes, every row different.
std::vector<uint8_t> GreyRows() {
  std::vector<uint8_t> b(8 * 16);
  for (size_t i = 0; i < b.size(); ++i) b[i] = static_cast<uint8_t>(i * 7 + i / 16);
  return b;
}

std::vector<uint8_t> RowOf(const std::vector<uint8_t>& all, int row, size_t n) {
  return {all.begin() + row * n, all.begin() + (row + 1) * n};
}

TEST(StripRowAccessTest, LzwSameRowLaterRowAndEarlierRow) {
  const std::vector<uint8_t> rows = GreyRows();
  OneStrip s(gisCompressionTypeLZW, Lzw(rows), 16, 16, 8);
  ASSERT_EQ(s.Row(5), 16);
  EXPECT_EQ(s.Bytes(), RowOf(rows, 5, 16));
  // The row already held is not decoded again.
  s.d.tds.LineBuffer[0] ^= 0xFF;
  s.Row(5);
  EXPECT_EQ(s.d.tds.LineBuffer[0], rows[5 * 16] ^ 0xFF);
  // An earlier row restarts the strip.
  ASSERT_EQ(s.Row(3), 16);
  EXPECT_EQ(s.Bytes(), RowOf(rows, 3, 16));
  EXPECT_EQ(s.d.tds.CurStripLine, 3);
  ASSERT_EQ(s.Row(7), 16);
  EXPECT_EQ(s.Bytes(), RowOf(rows, 7, 16));
}

// A Deflate strip is inflated whole when it is small enough, and piece by piece when it is too
// large or holds more than its rows; rows come back right in any order either way.
TEST(StripRowAccessTest, DeflateRowsInAnyOrderWholeOrPieceByPiece) {
  struct Strip {
    const char* name;
    uint32_t rowBytes, rows, storedRows;
  };
  for (const Strip& c : {Strip{"small", 16, 8, 8}, Strip{"larger than 4 MiB", 4096, 1100, 1100},
                         Strip{"more data than rows", 16, 8, 9}}) {
    std::vector<uint8_t> rows(static_cast<size_t>(c.rowBytes) * c.storedRows);
    for (size_t i = 0; i < rows.size(); ++i) rows[i] = static_cast<uint8_t>(i * 7 + i / c.rowBytes);
    OneStrip s(gisCompressionTypeZLIB, Zlib(rows), c.rowBytes, c.rowBytes, c.rows);
    for (const int32_t row : {5, 5, 3, 7, 0, static_cast<int32_t>(c.rows) - 1}) {
      ASSERT_EQ(s.Row(row), 1) << c.name;
      EXPECT_EQ(s.Bytes(), RowOf(rows, row, c.rowBytes)) << c.name << ", row " << row;
    }
  }
}

TEST(StripRowAccessTest, PackBitsStartsRecordedRowsAtTheirOffsets) {
  // Twelve rows of four bytes, each one literal run; row 2 has a -128 no-op before it.
  std::vector<uint8_t> strip;
  for (int r = 0; r < 12; ++r) {
    if (r == 2) strip.push_back(0x80);
    strip.push_back(3);
    for (int i = 0; i < 4; ++i) strip.push_back(static_cast<uint8_t>(r * 10 + i));
  }
  OneStrip s(gisCompressionTypePackBits, strip, 4, 4, 12);
  auto row = [](int r) {
    return std::vector<uint8_t>{uint8_t(r * 10), uint8_t(r * 10 + 1), uint8_t(r * 10 + 2),
                                uint8_t(r * 10 + 3)};
  };
  ASSERT_EQ(s.Row(10), 1);
  EXPECT_EQ(s.Bytes(), row(10));
  for (int r = 1; r <= 11; ++r) {
    EXPECT_EQ(s.d.tds.PackLineTable[r].StripNo, 0u);
    EXPECT_EQ(s.d.tds.PackLineTable[r].LineOffset, 8 + 5 * r + (r > 2 ? 1 : 0)) << r;
  }
  // Spoil the bytes of rows 0 to 3: rows 4 and 7 must start at their own offsets.
  std::fill(s.d.tds.ReadBuffer.begin(), s.d.tds.ReadBuffer.begin() + 21, uint8_t{0x7F});
  ASSERT_EQ(s.Row(4), 1);
  EXPECT_EQ(s.Bytes(), row(4));
  ASSERT_EQ(s.Row(7), 1);
  EXPECT_EQ(s.Bytes(), row(7));
}

TEST(StripRowAccessTest, PackBitsRunsCrossingRowEndsGoOnInTheNextRow) {
  // Rows of four bytes: a repeat run of 6, then a literal run of 6, then a repeat of 4.
  const std::vector<uint8_t> strip = {0xFB, 9, 5, 1, 2, 3, 4, 5, 6, 0xFD, 8};
  const std::vector<std::vector<uint8_t>> rows = {
      {9, 9, 9, 9}, {9, 9, 1, 2}, {3, 4, 5, 6}, {8, 8, 8, 8}};
  OneStrip s(gisCompressionTypePackBits, strip, 4, 4, 5);
  for (int r = 0; r < 4; ++r) {
    s.Row(r);
    EXPECT_EQ(s.Bytes(), rows[r]) << r;
  }
  s.Row(4);  // past the strip's data
  EXPECT_EQ(s.Bytes(), std::vector<uint8_t>(4, 0));
  s.Row(1);  // started mid-run: decoded again from the strip's start
  EXPECT_EQ(s.Bytes(), rows[1]);
}

TEST(StripRowAccessTest, PredictorSwapsRedAndBlueAndAccumulatesEachChannel) {
  OneStrip s(gisCompressionTypeLZW, Lzw({10, 20, 30, 1, 2, 3, 1, 1, 250}), 9, 3, 1);
  s.d.tds.HDifferencing = true;
  s.d.tds.SamplesPerPixel = 3;
  ASSERT_EQ(s.Row(0), 9);
  EXPECT_EQ(s.Bytes(), (std::vector<uint8_t>{30, 20, 10, 33, 22, 11, 27, 23, 12}));
}

// Long rows go five pixels at a time: every length, in place or into another row, must give the
// per-channel running sums as blue, green, red, and leave the byte after the row alone; rows
// without the predictor have red and blue swapped in place, likewise.
TEST(StripRowAccessTest, PredictorAndSwapOnLongRowsMatchThePixelByPixelResult) {
  uint32_t noise = 77;
  for (uint32_t pixels = 0; pixels < 40; ++pixels) {
    std::vector<uint8_t> in(3 * pixels + 1);
    for (uint8_t& b : in) b = static_cast<uint8_t>((noise = noise * 1664525u + 1013904223u) >> 24);
    std::vector<uint8_t> expected = in;
    uint8_t sums[3] = {};
    for (uint32_t i = 0; i < pixels; ++i)
      for (int32_t c = 0; c < 3; ++c) {
        sums[c] = static_cast<uint8_t>(sums[c] + in[3 * i + c]);
        expected[3 * i + 2 - c] = sums[c];
      }
    std::vector<uint8_t> swapped = in, swappedExpected = in;
    for (uint32_t i = 0; i < pixels; ++i)
      std::swap(swappedExpected[3 * i], swappedExpected[3 * i + 2]);
    raster::SwapRedBlue(swapped.data(), pixels);
    EXPECT_EQ(swapped, swappedExpected) << pixels << " pixels swapped";
    std::vector<uint8_t> apart(in.size(), in.back());
    TiffUndoDifferencingToBlueGreenRed(in.data(), apart.data(), pixels);
    EXPECT_EQ(apart, expected) << pixels << " pixels apart";
    TiffUndoDifferencingToBlueGreenRed(in.data(), in.data(), pixels);
    EXPECT_EQ(in, expected) << pixels << " pixels in place";
  }
}

TEST(StripRowAccessTest, PredictorOnSixteenBitSamplesStaysLittleEndian) {
  // Two pixels of three 16-bit samples: (1000, 2000, 65535), then differences (1, 2, 2).
  const std::vector<uint8_t> raw = {0xE8, 0x03, 0xD0, 0x07, 0xFF, 0xFF,
                                    0x01, 0x00, 0x02, 0x00, 0x02, 0x00};
  OneStrip s(gisCompressionTypeZLIB, Zlib(raw), 12, 2, 1);
  s.d.tds.HDifferencing = true;
  s.d.tds.BitsPerSample = 16;
  s.d.tds.SamplesPerPixel = 3;
  ASSERT_EQ(s.Row(0), 1);
  EXPECT_EQ(s.Bytes(), (std::vector<uint8_t>{0xE8, 0x03, 0xD0, 0x07, 0xFF, 0xFF, 0xE9, 0x03, 0xD2,
                                             0x07, 0x01, 0x00}));
}

// Damaged strips: every row comes back (Deflate may raise its read error), nothing is read
// outside the strip, and bytes after the damage are zero.
TEST(StripRowAccessTest, DamagedStripsAlwaysGiveRows) {
  std::mt19937 rng(SweepSeed());
  std::vector<uint8_t> rows(64 * 48);
  for (auto& b : rows) b = static_cast<uint8_t>(rng() % 5);
  std::vector<uint8_t> packbits;
  for (size_t i = 0; i < rows.size(); i += 64) {
    packbits.push_back(63);
    packbits.insert(packbits.end(), rows.begin() + i, rows.begin() + i + 64);
  }
  const std::pair<TGIS_CompressionType, std::vector<uint8_t>> kinds[] = {
      {gisCompressionTypeLZW, Lzw(rows)},
      {gisCompressionTypePackBits, packbits},
      {gisCompressionTypeZLIB, Zlib(rows)}};
  for (const auto& [kind, good] : kinds) {
    std::vector<std::pair<std::string, std::vector<uint8_t>>> bad;
    bad.push_back({"half", {good.begin(), good.begin() + good.size() / 2}});
    bad.push_back({"one byte", {good.begin(), good.begin() + 1}});
    for (int k = 0; k < 8; ++k) {
      std::vector<uint8_t> flipped = good;
      for (int j = 0; j < 4; ++j) flipped[rng() % flipped.size()] ^= uint8_t(1u << (rng() % 8));
      bad.push_back({"flipped " + std::to_string(k), flipped});
    }
    std::vector<uint8_t> noise(300);
    for (auto& b : noise) b = static_cast<uint8_t>(rng());
    bad.push_back({"noise", noise});
    for (const auto& [name, strip] : bad) {
      for (int64_t count : {int64_t{-1}, int64_t{1} << 40}) {
        SCOPED_TRACE(std::to_string(kind) + " " + name + " count " + std::to_string(count));
        OneStrip s(kind, strip, 64, 64, 48, count);
        for (int32_t r : {0, 1, 20, 47, 3}) {
          try {
            s.Row(r);
          } catch (const EGIS_Exception& e) {
            EXPECT_EQ(kind, gisCompressionTypeZLIB);
            EXPECT_EQ(e.Message().substr(0, 4), "0031");
          }
        }
      }
    }
    // A cut strip: the rows past the data are zero.
    OneStrip cut(kind, {good.begin(), good.begin() + good.size() / 4}, 64, 64, 48);
    cut.Row(47);
    EXPECT_EQ(cut.Bytes(), std::vector<uint8_t>(64, 0)) << kind;
  }
}

TEST(StripRowAccessTest, LzwBadCodeEndsTheRowWithZeros) {
  // Clear, 'A', then code 300, which is not yet defined.
  const std::vector<uint8_t> strip = {0x80, 0x10, 0x65, 0x80};
  OneStrip s(gisCompressionTypeLZW, strip, 8, 8, 1);
  EXPECT_EQ(s.Row(0), 0);
  EXPECT_EQ(s.Bytes(), (std::vector<uint8_t>{'A', 0, 0, 0, 0, 0, 0, 0}));
}

}  // namespace

// The floating-point predictor: byte planes (the most significant bytes of all samples first),
// differenced a pixel apart, come back as the samples in the file's byte order, for samples of
// 2, 4 and 8 bytes, one and two samples a pixel, either byte order.
TEST(StripRowAccessTest, FloatingPointPredictorRestoresSamplesInTheFileByteOrder) {
  uint32_t noise = 5;
  std::vector<uint8_t> work;
  for (const uint16_t bits : {16, 32, 64})
    for (const uint16_t perPixel : {1, 2})
      for (const bool big : {false, true}) {
        const uint32_t bytes = bits / 8u;
        const uint32_t samples = 7 * perPixel;
        std::vector<uint8_t> stored(samples * bytes);
        for (uint8_t& b : stored) b = static_cast<uint8_t>((noise = noise * 1664525u + 1013904223u) >> 24);
        // The writer's side: planes by significance, then each byte less the one a pixel before.
        std::vector<uint8_t> coded(stored.size());
        for (uint32_t k = 0; k < samples; ++k)
          for (uint32_t b = 0; b < bytes; ++b)
            coded[b * samples + k] = stored[k * bytes + (big ? b : bytes - 1 - b)];
        for (size_t i = coded.size() - 1; i >= perPixel; --i)
          coded[i] = static_cast<uint8_t>(coded[i] - coded[i - perPixel]);
        TiffUndoFloatingPointDifferencing(coded.data(), static_cast<uint32_t>(coded.size()), bits,
                                          perPixel, big, work);
        EXPECT_EQ(coded, stored) << bits << " bits, " << perPixel << " a pixel, "
                                 << (big ? "big" : "little") << "-endian";
      }
}
