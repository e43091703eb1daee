// Fax-coded strips (modified Huffman, Group 3, Group 4) decode to libtiff's rows; hand-made
// streams pin the white row, byte alignment and damaged strips.

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

#include "formats/raster/tiff/layer_tiff.h"
#include "formats/raster/tiff/tiff_decoder.h"
#include "foundation/exception.h"
#include "foundation/stream.h"
#include "tests/formats/tiff_test_support.h"
#include "tests/support/sweep_seed.h"

namespace {

using tiff_test::TiffPage;

// Rectangles, slanted lines and noise: every two-dimensional mode, long and short runs.
std::vector<uint8_t> BilevelPicture(uint32_t width, uint32_t height) {
  const uint32_t rowBytes = (width + 7) / 8;
  std::vector<uint8_t> bits(static_cast<size_t>(rowBytes) * height, 0);
  std::mt19937 rng(11);
  auto set = [&](uint32_t x, uint32_t y) { bits[y * rowBytes + x / 8] |= uint8_t(0x80 >> (x % 8)); };
  for (uint32_t y = 0; y < height; ++y)
    for (uint32_t x = 0; x < width; ++x) {
      const bool box = (x / 37 + y / 13) % 3 == 0;
      const bool line = (x + 2 * y) % 61 < 3 || (3 * x + y) % 97 < 2;
      const bool noise = y > height / 2 && rng() % 11 == 0;
      if (box ^ line ^ noise) set(x, y);
    }
  return bits;
}

std::unique_ptr<TGIS_FileTIFFDecoder> FaxDecoder(const TiffPage& page, TGIS_BaseStream& stream) {
  auto d = std::make_unique<TGIS_FileTIFFDecoder>();
  d->tds.Compression = page.compression == 2   ? gisCompressionTypeCCITTHuffmanRLE
                       : page.compression == 3 ? gisCompressionTypeCCITTFaxGroup3
                                               : gisCompressionTypeCCITTFaxGroup4;
  d->tds.RowPixels = page.width;
  d->tds.RowBytes = (page.width + 7) / 8;
  d->tds.StripList = &page.strips;
  d->tds.RowsPerStrip = page.rowsPerStrip;
  d->tds.FillOrder = page.fillOrder;
  d->tds.FaxOptions = page.faxOptions;
  d->tds.TiffStream = &stream;
  d->SetUp();
  return d;
}

int32_t FaxRow(TGIS_FileTIFFDecoder& d, int32_t line) {
  switch (d.tds.Compression) {
    case gisCompressionTypeCCITTHuffmanRLE: return d.HuffmanRLEDecodeLine(line);
    case gisCompressionTypeCCITTFaxGroup3: return d.Group3DecodeLine(line);
    default: return d.Group4DecodeLine(line);
  }
}

// The row's bits within the width (pad bits of the last byte cleared).
std::vector<uint8_t> RowBits(const uint8_t* row, uint32_t width) {
  std::vector<uint8_t> r(row, row + (width + 7) / 8);
  if (width % 8) r.back() &= static_cast<uint8_t>(0xFF00 >> (width % 8));
  return r;
}

struct FaxCase {
  const char* name;
  const char* command;  // makes packed.tif from raw.tif
};

class FaxDecodingTest : public ::testing::TestWithParam<FaxCase> {};

TEST_P(FaxDecodingTest, EveryRowEqualsLibtiffsRow) {
  const FaxCase c = GetParam();
  const std::string tool = std::string(c.command).substr(0, std::string(c.command).find(' '));
  if (!tiff_test::HaveTool(tool) || !tiff_test::HaveTool("tiffcp"))
    GTEST_SKIP() << tool << " or tiffcp is missing";
  const uint32_t width = 301, height = 70;
  const std::string dir = tiff_test::ScratchDir(c.name);
  tiff_test::WriteFile(dir + "/raw.tif",
                       tiff_test::MakeRawTiff(width, height, 1, 1, BilevelPicture(width, height)));
  ASSERT_TRUE(tiff_test::Run(std::string(c.command) + " " + dir + "/raw.tif " + dir +
                             "/packed.tif"));
  ASSERT_TRUE(tiff_test::Run("tiffcp -c none -f msb2lsb -r 1000 " + dir + "/packed.tif " + dir +
                             "/plain.tif"));
  const std::vector<uint8_t> plain = tiff_test::ReadFile(dir + "/plain.tif");
  const TiffPage plainPage = tiff_test::ParseTiff(plain);
  ASSERT_EQ(plainPage.strips.size(), 1u);
  const uint8_t* reference = plain.data() + plainPage.strips[0].StripOffsets;
  const uint32_t rowBytes = (width + 7) / 8;

  TGIS_MemoryStream stream(tiff_test::ReadFile(dir + "/packed.tif"));
  const TiffPage page = tiff_test::ParseTiff(stream.Bytes());
  auto d = FaxDecoder(page, stream);
  std::vector<int32_t> order;
  for (uint32_t y = 0; y < height; ++y) order.push_back(static_cast<int32_t>(y));
  for (int32_t y : {40, 3, 69, 0, 12}) order.push_back(y);  // back and forth in the strips
  for (int32_t y : order) {
    ASSERT_EQ(FaxRow(*d, y), 1);
    ASSERT_EQ(RowBits(d->tds.LineBuffer.data(), width),
              RowBits(reference + static_cast<size_t>(y) * rowBytes, width))
        << "row " << y;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, FaxDecodingTest,
    ::testing::Values(FaxCase{"g3_1d", "tiffcp -c g3:1d -r 16"},
                      FaxCase{"g3_1d_lsb2msb", "tiffcp -c g3:1d -f lsb2msb"},
                      FaxCase{"g3_1d_fill", "tiffcp -c g3:1d:fill -r 16"},
                      FaxCase{"g4", "tiffcp -c g4 -r 30"},
                      FaxCase{"g4_lsb2msb", "tiffcp -c g4 -f lsb2msb"},
                      FaxCase{"huffman_rle", "gdal_translate -q -co NBITS=1 -co COMPRESS=CCITTRLE"}),
    [](const ::testing::TestParamInfo<FaxCase>& info) { return std::string(info.param.name); });

// Group 4 strips with a byte zeroed or a bit flipped: the decoder says a strip is damaged exactly
// when libtiff warns of it (bad code words, rows ended early, line lengths that do not match),
// and a sound copy says nothing. Sixty damaged copies from each seed: a fresh one, and those
// that once found a row read past its reference row's changes into what earlier rows left there
// (libtiff warns where that gives 302 pixels of 301, and not where it happens to give 301).
TEST(FaxDecoding, DamagedGroup4StripsAreReportedWhereLibtiffWarns) {
  if (!tiff_test::HaveTool("tiffcp")) GTEST_SKIP() << "tiffcp is missing";
  const uint32_t width = 301, height = 70;
  const std::string dir = tiff_test::ScratchDir("g4_damage");
  tiff_test::WriteFile(dir + "/raw.tif",
                       tiff_test::MakeRawTiff(width, height, 1, 1, BilevelPicture(width, height)));
  ASSERT_TRUE(tiff_test::Run("tiffcp -c g4 -r 10 " + dir + "/raw.tif " + dir + "/packed.tif"));
  const std::vector<uint8_t> sound = tiff_test::ReadFile(dir + "/packed.tif");
  const TiffPage page = tiff_test::ParseTiff(sound);
  ASSERT_EQ(page.strips.size(), 7u);
  // Whether libtiff reads the bytes without a word, and whether our decoder does.
  const auto libtiffQuiet = [&](const std::vector<uint8_t>& _bytes) {
    tiff_test::WriteFile(dir + "/copy.tif", _bytes);
    const std::string command = "tiffcp -c none " + dir + "/copy.tif " + dir + "/plain.tif 2> " +
                                dir + "/said.txt";
    const bool done = std::system(command.c_str()) == 0;
    return done && tiff_test::ReadFile(dir + "/said.txt").empty();
  };
  const auto oursQuiet = [&](const std::vector<uint8_t>& _bytes) {
    TGIS_MemoryStream stream(_bytes);
    auto d = FaxDecoder(page, stream);
    for (uint32_t y = 0; y < height; ++y) EXPECT_EQ(FaxRow(*d, static_cast<int32_t>(y)), 1);
    return d->Fault().empty();
  };
  ASSERT_TRUE(libtiffQuiet(sound));
  EXPECT_TRUE(oursQuiet(sound));
  for (const unsigned seed : {SweepSeed(), 592234295u, 763045659u, 206386756u, 554629485u,
                              797026096u, 448803568u}) {
    std::mt19937 rng(seed);
    int damaged = 0;
    for (int k = 0; k < 60; ++k) {
      std::vector<uint8_t> bytes = sound;
      const TGIS_FileTIFF_StripInfo64& strip = page.strips[rng() % page.strips.size()];
      const size_t at = static_cast<size_t>(strip.StripOffsets) +
                        rng() % static_cast<size_t>(strip.StripByteCounts);
      if (k % 2 == 0) bytes[at] = 0;
      else bytes[at] ^= static_cast<uint8_t>(1u << (rng() % 8));
      const bool quiet = libtiffQuiet(bytes);
      damaged += quiet ? 0 : 1;
      EXPECT_EQ(oursQuiet(bytes), quiet) << "seed " << seed << " copy " << k << ": byte " << at;
    }
    EXPECT_GT(damaged, 20) << "seed " << seed;
  }
}

class FaxLayer : public TGIS_LayerTIFF {
 public:
  using TGIS_LayerTIFF::ReadLine;
};

// A Group 3 page whose ends of line are padded with fill bits (T4Options bit 2) opens and reads
// every row as the uncoded picture it came from, as libtiff reads it.
TEST(FaxDecoding, Group3PagesWithFillBitsReadAsTheirPicture) {
  if (!tiff_test::HaveTool("tiffcp")) GTEST_SKIP() << "tiffcp is missing";
  const uint32_t width = 301, height = 70;
  const std::string dir = tiff_test::ScratchDir("g3_fill_layer");
  tiff_test::WriteFile(dir + "/raw.tif",
                       tiff_test::MakeRawTiff(width, height, 1, 1, BilevelPicture(width, height)));
  ASSERT_TRUE(tiff_test::Run("tiffcp -c g3:1d:fill -r 16 " + dir + "/raw.tif " + dir + "/fill.tif"));
  ASSERT_EQ(tiff_test::ParseTiff(tiff_test::ReadFile(dir + "/fill.tif")).faxOptions & 4u, 4u);
  FaxLayer raw, fill;
  raw.SetPath(dir + "/raw.tif");
  raw.Open();
  fill.SetPath(dir + "/fill.tif");
  ASSERT_NO_THROW(fill.Open());
  const int32_t bytes = static_cast<int32_t>((width + 7) / 8);  // one bit a pixel, as stored
  std::vector<uint8_t> expected(static_cast<size_t>(bytes)), got(static_cast<size_t>(bytes));
  for (int32_t y = 0; y < static_cast<int32_t>(height); ++y) {
    ASSERT_EQ(raw.ReadLine(expected.data(), y, 0, bytes), bytes);
    ASSERT_EQ(fill.ReadLine(got.data(), y, 0, bytes), bytes);
    ASSERT_EQ(got, expected) << "row " << y;
  }
}

// Group 3 with two-dimensional rows (or uncompressed mode in either group) is a coding the fax
// paths do not read: refused when set up, never decoded into a wrong picture.
TEST(FaxDecoding, CodingsNotReadAreRefused) {
  if (tiff_test::HaveTool("tiffcp")) {
    const std::string dir = tiff_test::ScratchDir("g3_2d");
    tiff_test::WriteFile(dir + "/raw.tif",
                         tiff_test::MakeRawTiff(301, 70, 1, 1, BilevelPicture(301, 70)));
    ASSERT_TRUE(tiff_test::Run("tiffcp -c g3:2d " + dir + "/raw.tif " + dir + "/packed.tif"));
    TGIS_MemoryStream stream(tiff_test::ReadFile(dir + "/packed.tif"));
    const TiffPage page = tiff_test::ParseTiff(stream.Bytes());
    EXPECT_EQ(page.faxOptions & 1u, 1u);
    EXPECT_THROW(FaxDecoder(page, stream), EGIS_Exception);
  }
  struct Case {
    uint16_t compression;
    uint32_t options;
    bool refused;
  };
  for (const Case c : {Case{3, 1, true}, Case{3, 2, true}, Case{3, 4, false}, Case{4, 2, true},
                       Case{4, 0, false}, Case{2, 3, false}}) {
    TiffPage page;
    page.width = 8;
    page.height = 1;
    page.rowsPerStrip = 1;
    page.compression = c.compression;
    page.faxOptions = c.options;
    page.strips = {{0, 1}};
    TGIS_MemoryStream stream(std::vector<uint8_t>{0});
    if (c.refused) {
      try {
        FaxDecoder(page, stream);
        ADD_FAILURE() << c.compression << " " << c.options;
      } catch (const EGIS_Exception& e) {
        EXPECT_NE(std::string(e.what()).find("Unsupported feature"), std::string::npos) << e.what();
      }
    } else {
      EXPECT_NO_THROW(FaxDecoder(page, stream)) << c.compression << " " << c.options;
    }
  }
}

struct HandStrip {
  TGIS_MemoryStream stream;
  std::vector<TGIS_FileTIFF_StripInfo64> strips;
  TGIS_FileTIFFDecoder d;
  HandStrip(TGIS_CompressionType kind, std::vector<uint8_t> bytes, uint32_t width, uint32_t rows,
            uint16_t fillOrder = 1)
      : stream(std::move(bytes)) {
    strips = {{0, static_cast<int64_t>(stream.Size())}};
    d.tds.Compression = kind;
    d.tds.RowPixels = width;
    d.tds.RowBytes = (width + 7) / 8;
    d.tds.StripList = &strips;
    d.tds.RowsPerStrip = rows;
    d.tds.FillOrder = fillOrder;
    d.tds.TiffStream = &stream;
    d.SetUp();
  }
  std::vector<uint8_t> Row() const {
    return {d.tds.LineBuffer.begin(), d.tds.LineBuffer.begin() + d.tds.RowBytes};
  }
};

// Bits written first bit first into bytes, most significant bit first.
std::vector<uint8_t> Pack(const std::string& bits) {
  std::vector<uint8_t> out((bits.size() + 7) / 8, 0);
  for (size_t i = 0; i < bits.size(); ++i)
    if (bits[i] == '1') out[i / 8] |= uint8_t(0x80 >> (i % 8));
  return out;
}

TEST(FaxHandMadeTest, AllWhiteRowOf1728FromMakeUpAndTerminatingCodes) {
  // White make-up 1728 and white 0 fill the row; two such rows, each on a byte boundary.
  const std::string row = std::string("010011011") + "00110101";
  const std::string padded = row + std::string(8 - row.size() % 8, '0');
  HandStrip s(gisCompressionTypeCCITTHuffmanRLE, Pack(padded + padded), 1728, 2);
  s.d.tds.LineBuffer.assign(s.d.tds.LineBuffer.size(), 0xAB);
  ASSERT_EQ(s.d.HuffmanRLEDecodeLine(0), 1);
  EXPECT_EQ(s.Row(), std::vector<uint8_t>(216, 0));
  ASSERT_EQ(s.d.HuffmanRLEDecodeLine(1), 1);
  EXPECT_EQ(s.Row(), std::vector<uint8_t>(216, 0));
}

TEST(FaxHandMadeTest, HuffmanRowsStartOnByteBoundariesAndFillOrderTwoReadsReversedBytes) {
  // Width 8: white 2, black 3, white 3; the next row white 8.
  const std::string row0 = std::string("0111") + "10" + "1000";  // 10 bits
  const std::string row1 = "10011";                                // white 8
  const std::string bits = row0 + "000000" + row1 + "000";
  const std::vector<uint8_t> msb = Pack(bits);
  std::vector<uint8_t> lsb = msb;
  for (auto& b : lsb) {
    uint8_t r = 0;
    for (int i = 0; i < 8; ++i) r = static_cast<uint8_t>(r | (((b >> i) & 1) << (7 - i)));
    b = r;
  }
  for (const auto& [bytes, order] : {std::pair{msb, uint16_t{1}}, std::pair{lsb, uint16_t{2}}}) {
    HandStrip s(gisCompressionTypeCCITTHuffmanRLE, bytes, 8, 2, order);
    s.d.HuffmanRLEDecodeLine(0);
    EXPECT_EQ(s.Row(), std::vector<uint8_t>{0x38}) << order;
    s.d.HuffmanRLEDecodeLine(1);
    EXPECT_EQ(s.Row(), std::vector<uint8_t>{0x00}) << order;
  }
}

TEST(FaxHandMadeTest, TruncatedGroup4StripGivesWhiteRowsAfterItsEnd) {
  // Row 0: horizontal (white 2, black 3), V0 against the all-white reference's end... then the
  // data stops; rows 1 and 2 are white.
  const std::string row0 = std::string("001") + "0111" + "10" + "1";  // H w2 b3, V0 to 8
  HandStrip s(gisCompressionTypeCCITTFaxGroup4, Pack(row0), 8, 3);
  s.d.Group4DecodeLine(0);
  EXPECT_EQ(s.Row(), std::vector<uint8_t>{0x38});
  for (int r : {1, 2}) {
    s.d.Group4DecodeLine(r);
    EXPECT_EQ(s.Row(), std::vector<uint8_t>{0x00}) << r;
  }
}

TEST(FaxHandMadeTest, GarbageAlwaysGivesRowsOfTheWidth) {
  std::mt19937 rng(SweepSeed());
  for (int k = 0; k < 60; ++k) {
    std::vector<uint8_t> junk(1 + rng() % 200);
    for (auto& b : junk) b = static_cast<uint8_t>(k % 3 == 0 ? rng() % 4 : rng());
    const uint32_t width = 1 + rng() % 90;
    for (TGIS_CompressionType kind : {gisCompressionTypeCCITTHuffmanRLE,
                                      gisCompressionTypeCCITTFaxGroup3,
                                      gisCompressionTypeCCITTFaxGroup4}) {
      HandStrip s(kind, junk, width, 20, static_cast<uint16_t>(1 + k % 2));
      for (int32_t r : {0, 1, 2, 19, 5, 6}) {
        const int32_t got = kind == gisCompressionTypeCCITTHuffmanRLE ? s.d.HuffmanRLEDecodeLine(r)
                            : kind == gisCompressionTypeCCITTFaxGroup3 ? s.d.Group3DecodeLine(r)
                                                                       : s.d.Group4DecodeLine(r);
        ASSERT_EQ(got, 1);
      }
    }
  }
}

}  // namespace
