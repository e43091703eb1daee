// Strips and tiles written by libtiff's tiffcp decode byte for byte to the uncompressed picture.

#include <gtest/gtest.h>

#include <random>

#include <zlib.h>

#include "formats/raster/tiff/tiff_decoder.h"
#include "formats/raster/tiff/tiff_lzw_compressor.h"
#include "foundation/stream.h"
#include "tests/formats/tiff_test_support.h"

namespace {

using tiff_test::TiffPage;

// Rows lie one after another in pixels with no padding, so row y starts at y * RowBytes(). The
// division comes last and is exact for the 8 and 16 bits used here: 128 pixels of 3 samples at 16
// bits give 768 bytes.
struct Picture {
  uint32_t width, height;
  uint16_t samples, bits;
  std::vector<uint8_t> pixels;
  uint32_t RowBytes() const { return width * samples * bits / 8; }
};

// Smooth ramps with some noise: long runs for the coders, and differences for the predictor.
Picture MakePicture(uint32_t width, uint32_t height, uint16_t samples, uint16_t bits) {
  Picture p{width, height, samples, bits, {}};
  // A fixed seed gives the same picture on each run, so a failing row can be reproduced.
  std::mt19937 rng(width * 31 + samples * 7 + bits);
  p.pixels.resize(static_cast<size_t>(p.RowBytes()) * height);
  for (size_t i = 0; i < p.pixels.size(); ++i) {
    const size_t x = (i % p.RowBytes()), y = i / p.RowBytes();
    // x counts bytes, not pixels, and the sum wraps at 256. Byte 10 of row 2 is 10 / 5 + 2 * 3 =
    // 8, and about one byte in four gets 0 to 6 on top.
    p.pixels[i] = static_cast<uint8_t>(x / 5 + y * 3 + (rng() % 4 == 0 ? rng() % 7 : 0));
  }
  return p;
}

// Maps the value of the TIFF Compression tag. Deflate has two numbers, 8 and the older 32946, with
// the same zlib data. Any other value ends as a kind that DecodeRow answers with -1, which fails
// the row checks.
TGIS_CompressionType KindOf(uint16_t tiffCompression) {
  switch (tiffCompression) {
    case 5: return gisCompressionTypeLZW;
    case 32773: return gisCompressionTypePackBits;
    case 8: case 32946: return gisCompressionTypeZLIB;
    default: return gisCompressionTypeNone;
  }
}

// The decoder set up as the layer sets it for one tile column (or for the strips).
std::unique_ptr<TGIS_FileTIFFDecoder> MakeDecoder(const TiffPage& page, TGIS_BaseStream& stream) {
  auto d = std::make_unique<TGIS_FileTIFFDecoder>();
  // For a tiled page a row is one tile wide, not one picture wide, so each tile column needs a
  // decoder of its own.
  const uint32_t pixels = page.tileWidth ? page.tileWidth : page.width;
  d->tds.Compression = KindOf(page.compression);
  d->tds.RowPixels = pixels;
  d->tds.RowBytes = pixels * page.samplesPerPixel * page.bitsPerSample / 8;
  d->tds.BitsPerSample = page.bitsPerSample;
  d->tds.SamplesPerPixel = page.samplesPerPixel;
  // Only pointers to the strip list and the stream are kept, so page and stream must outlive the
  // decoder.
  d->tds.StripList = &page.strips;
  d->tds.RowsPerStrip = page.tileWidth ? page.tileLength : page.rowsPerStrip;
  // Tile rows are counted within the tile, strip rows from the top of the picture; the row total
  // follows the same count.
  d->tds.TotalRowsNo = static_cast<int32_t>(page.tileWidth ? page.tileLength : page.height);
  d->tds.FillOrder = page.fillOrder;
  d->tds.HDifferencing = page.predictor == 2;
  d->tds.TiffStream = &stream;
  d->tds.ReadBufferSize = 16;
  d->SetUp();
  d->tds.CurStrip = 0;
  d->tds.StartOffset = 0;
  // Row numbers start at 0, so -1 matches none of them and the first row asked for is not taken
  // for one already held.
  d->tds.CurStripLine = -1;
  d->ResetPackLineTable();
  return d;
}

// With tile -1 the line counts from the top of the picture and the decoder finds the strip;
// otherwise it is a line inside the given tile. The three decoders report success with different
// positive numbers, so callers compare with 0 and not with a fixed value.
int32_t DecodeRow(TGIS_FileTIFFDecoder& d, int32_t line, int32_t tile) {
  switch (d.tds.Compression) {
    case gisCompressionTypeLZW: return d.LZWDecodeLine(line, tile);
    case gisCompressionTypePackBits: return d.PackBitsDecodeLine(line, tile);
    case gisCompressionTypeZLIB: return d.ZLIBDecodeLine(line, tile);
    default: return -1;
  }
}

// The expected row as the decoder gives it: 3-byte pixels in blue, green, red order.
std::vector<uint8_t> ExpectedRow(const Picture& p, uint32_t y, uint32_t x0, uint32_t pixels) {
  const uint32_t bpp = p.samples * p.bits / 8;
  const auto* row = p.pixels.data() + static_cast<size_t>(y) * p.RowBytes();
  // x0 + pixels must not pass the picture's width, or the copy would run into the next row. The
  // tiled cases keep to this: 192 pixels are exactly three tiles of 64.
  std::vector<uint8_t> r(row + x0 * bpp, row + (x0 + pixels) * bpp);
  // Only 8-bit colour has 3 bytes a pixel. 16-bit colour and six 8-bit samples have 6 and are
  // expected in the file's own order.
  if (bpp == 3)
    for (uint32_t i = 0; i < pixels; ++i) std::swap(r[3 * i], r[3 * i + 2]);
  return r;
}

// The name also becomes the scratch directory and the test's suffix, so it must be unique and hold
// only letters, digits and underscores.
struct Case {
  const char* name;
  const char* tiffcp;  // options
  uint16_t samples, bits;
  uint32_t height = 96;
};

class StripDecodingTest : public ::testing::TestWithParam<Case> {};

TEST_P(StripDecodingTest, EveryRowEqualsTheUncompressedRow) {
  // A machine without the tool skips the test instead of failing it.
  if (!tiff_test::HaveTool("tiffcp")) GTEST_SKIP() << "tiffcp is missing";
  const Case c = GetParam();
  const Picture pic = MakePicture(c.bits == 16 ? 128 : 192, c.height, c.samples, c.bits);
  const std::string dir = tiff_test::ScratchDir(c.name);
  tiff_test::WriteFile(dir + "/raw.tif",
                       tiff_test::MakeRawTiff(pic.width, pic.height, c.samples, c.bits, pic.pixels));
  ASSERT_TRUE(tiff_test::Run(std::string("tiffcp ") + c.tiffcp + " " + dir + "/raw.tif " + dir +
                             "/packed.tif"));
  TGIS_MemoryStream stream(tiff_test::ReadFile(dir + "/packed.tif"));
  const TiffPage page = tiff_test::ParseTiff(stream.Bytes());
  ASSERT_FALSE(page.strips.empty());

  if (page.tileWidth == 0) {
    auto d = MakeDecoder(page, stream);
    for (uint32_t y = 0; y < pic.height; ++y) {
      ASSERT_EQ(DecodeRow(*d, static_cast<int32_t>(y), -1) > 0, true) << y;
      const std::vector<uint8_t> got(d->tds.LineBuffer.begin(),
                                     d->tds.LineBuffer.begin() + d->tds.RowBytes);
      ASSERT_EQ(got, ExpectedRow(pic, y, 0, pic.width)) << "row " << y;
    }
    return;
  }
  // Rounds up, so a partly filled last tile would still count: (192 + 63) / 64 = 3.
  const uint32_t across = (pic.width + page.tileWidth - 1) / page.tileWidth;
  std::vector<std::unique_ptr<TGIS_FileTIFFDecoder>> columns;
  // Each column keeps its own position, so walking the picture row by row still reads each tile
  // from top to bottom without restarts.
  for (uint32_t i = 0; i < across; ++i) columns.push_back(MakeDecoder(page, stream));
  for (uint32_t y = 0; y < pic.height; ++y)
    for (uint32_t tx = 0; tx < across; ++tx) {
      TGIS_FileTIFFDecoder& d = *columns[tx];
      const int32_t tile = static_cast<int32_t>((y / page.tileLength) * across + tx);
      ASSERT_GT(DecodeRow(d, static_cast<int32_t>(y % page.tileLength), tile), 0);
      const std::vector<uint8_t> got(d.tds.LineBuffer.begin(),
                                     d.tds.LineBuffer.begin() + d.tds.RowBytes);
      ASSERT_EQ(got, ExpectedRow(pic, y, tx * page.tileWidth, page.tileWidth))
          << "row " << y << " tile column " << tx;
    }
}

// The -r values 7, 9, 10 and 11 do not divide the 96 rows, so those files end in a shorter strip:
// 96 = 13 * 7 + 5.
INSTANTIATE_TEST_SUITE_P(
    Tiffcp, StripDecodingTest,
    ::testing::Values(Case{"lzw_rgb", "-c lzw -r 7", 3, 8},
                      Case{"lzw_grey", "-c lzw", 1, 8},
                      Case{"lzw_pred_rgb", "-c lzw:2 -r 10", 3, 8},
                      Case{"lzw_pred_16_rgb", "-c lzw:2", 3, 16},
                      // One strip of 690 KB: most strings are copied from the output kept
                      // behind the row, those written before it are walked back.
                      Case{"lzw_long_strip_rgb", "-c lzw:2 -r 1200", 3, 8, 1200},
                      Case{"lzw_pred_6_samples", "-c lzw:2", 6, 8},
                      Case{"lzw_tiled", "-c lzw -t -w 64 -l 64", 3, 8},
                      Case{"lzw_lsb2msb", "-c lzw -f lsb2msb", 1, 8},
                      Case{"packbits_rgb", "-c packbits -r 9", 3, 8},
                      Case{"packbits_tiled", "-c packbits -t -w 64 -l 64", 1, 8},
                      Case{"zip_rgb", "-c zip -r 11", 3, 8},
                      Case{"zip_pred_rgb", "-c zip:2", 3, 8},
                      Case{"zip_pred_16_rgb", "-c zip:2", 3, 16},
                      Case{"zip_pred_16_grey", "-c zip:2", 1, 16},
                      Case{"zip_pred_6_samples", "-c zip:2 -t -w 64 -l 64", 6, 8}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// Strips whose data ends long before their rows do: two of the thousand rows of strip 0 are
// coded, all three rows of strip 1. Rows past the data are zero and reported, the coded rows of
// either strip still come back whole after them, whatever order they are asked in. Rows of 8 KB
// take Deflate's piece-by-piece path.
std::vector<uint8_t> Coded(uint16_t _compression, const std::vector<uint8_t>& _rows) {
  std::vector<uint8_t> out;
  if (_compression == 5) {
    TGIS_FileTIFFLZWCompRecord lzw;
    // Each call's output starts at the front of OutBuff, so it has to be appended before the next
    // call.
    const auto take = [&](int32_t _n) {
      out.insert(out.end(), lzw.OutBuff().begin(), lzw.OutBuff().begin() + _n);
    };
    take(lzw.LZWCompress(_rows.data(), static_cast<int32_t>(_rows.size()),
                         TGIS_FileTIFFLZWCompRecord::Start));
    // The finishing call takes no input and gives the rest of the stream; without it the strip
    // would be cut short.
    take(lzw.LZWCompress(nullptr, 0, TGIS_FileTIFFLZWCompRecord::Finish));
  } else if (_compression == 8) {
    // compressBound gives the worst-case size. compress2 then stores the real one in size, and the
    // second resize drops the unused tail.
    uLongf size = compressBound(static_cast<uLong>(_rows.size()));
    out.resize(size);
    compress2(out.data(), &size, _rows.data(), static_cast<uLong>(_rows.size()), 9);
    out.resize(size);
  } else {
    for (size_t at = 0; at < _rows.size(); at += 128) {
      const size_t n = std::min<size_t>(128, _rows.size() - at);
      // A PackBits header of 0 to 127 means that header + 1 literal bytes follow, hence runs of at
      // most 128. A row of 8192 bytes takes exactly 64 runs, so none crosses a row end.
      out.push_back(static_cast<uint8_t>(n - 1));
      out.insert(out.end(), _rows.begin() + static_cast<std::ptrdiff_t>(at),
                 _rows.begin() + static_cast<std::ptrdiff_t>(at + n));
    }
  }
  return out;
}

class RowsPastTheData : public ::testing::TestWithParam<uint16_t> {};

TEST_P(RowsPastTheData, AreZeroAndLeaveTheCodedRowsWhole) {
  constexpr uint32_t kWidth = 8192, kRows = 1000;
  const Picture pic = MakePicture(kWidth, kRows + 3, 1, 8);
  const auto rows = [&](uint32_t _first, uint32_t _count) {
    return std::vector<uint8_t>(pic.pixels.begin() + static_cast<std::ptrdiff_t>(_first * kWidth),
                                pic.pixels.begin() +
                                    static_cast<std::ptrdiff_t>((_first + _count) * kWidth));
  };
  // Only rows 0 and 1 are coded, although the page below declares 1000 rows for this strip.
  const std::vector<uint8_t> first = Coded(GetParam(), rows(0, 2));
  const std::vector<uint8_t> second = Coded(GetParam(), rows(kRows, 3));
  std::vector<uint8_t> file(first);
  file.insert(file.end(), second.begin(), second.end());
  TGIS_MemoryStream stream(file);
  TiffPage page;
  page.width = kWidth;
  page.height = kRows + 3;
  page.compression = GetParam();
  page.rowsPerStrip = kRows;
  // The strips lie back to back from offset 0, with no TIFF header, as the decoder finds them
  // through this list. Reading past the end of strip 0 would therefore meet the bytes of strip 1.
  page.strips = {{0, static_cast<int64_t>(first.size())},
                 {static_cast<int64_t>(first.size()), static_cast<int64_t>(second.size())}};
  auto d = MakeDecoder(page, stream);
  const std::vector<uint8_t> zero(kWidth, 0);
  const auto row = [&](int32_t _line) {
    // The result is ignored on purpose: rows without data are asked for too, and the bytes left in
    // LineBuffer are what is compared.
    DecodeRow(*d, _line, -1);
    return std::vector<uint8_t>(d->tds.LineBuffer.begin(), d->tds.LineBuffer.begin() + kWidth);
  };
  // The order steps over the end of the data (1, 2), from strip to strip (999, 1000, 500), and
  // backwards within a strip (1002, 1001), so a coded row is asked for again after missing ones.
  for (const int32_t line : {0, 1, 2, 999, 1000, 500, 1, 998, 999, 1002, 1001, 3, 0}) {
    const bool coded = line < 2 || line >= static_cast<int32_t>(kRows);
    EXPECT_EQ(row(line), coded ? ExpectedRow(pic, static_cast<uint32_t>(line), 0, kWidth) : zero)
        << "row " << line;
  }
  // The last row asked for is a coded one, so the message must outlast later good rows and still
  // name the short strip.
  EXPECT_NE(d->Fault().find("strip 0"), std::string::npos) << d->Fault();
}

INSTANTIATE_TEST_SUITE_P(Codings, RowsPastTheData, ::testing::Values(5, 8, 32773),
                         [](const ::testing::TestParamInfo<uint16_t>& _info) {
                           // The names replace the default numbering, so a failure shows its
                           // coding.
                           return _info.param == 5 ? std::string("lzw")
                                  : _info.param == 8 ? std::string("deflate")
                                                     : std::string("packbits");
                         });

}  // namespace
