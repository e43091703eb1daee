// The TIFF writer: the file's prefix, directory and GeoTIFF keys for each layout and block
// arrangement, the pixels read back through the TIFF layer, and the files checked by libtiff's
// and GDAL's tools when they are installed.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "crs/cs_factory.h"
#include "formats/raster/fixed_palettes.h"
#include "formats/raster/tiff/file_tiff.h"
#include "formats/raster/tiff/layer_tiff.h"
#include "foundation/exception.h"
#include "foundation/file_save.h"
#include "foundation/pixel_buffer.h"
#include "tests/formats/pixel_test_support.h"

namespace {

std::filesystem::path Folder() {
  const auto dir = std::filesystem::temp_directory_path() /
                   ("corvaxa_tiff_writer_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  return dir;
}

std::vector<uint8_t> Bytes(const std::string& _path) {
  std::ifstream in(_path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

uint32_t U32(const std::vector<uint8_t>& _b, size_t _at) {
  uint32_t v;
  std::memcpy(&v, _b.data() + _at, 4);
  return v;
}
uint16_t U16(const std::vector<uint8_t>& _b, size_t _at) {
  uint16_t v;
  std::memcpy(&v, _b.data() + _at, 2);
  return v;
}

struct Entry {
  uint16_t type;
  uint32_t count;
  uint32_t value;  // a SHORT in the low half
};

std::map<uint16_t, Entry> Directory(const std::vector<uint8_t>& _b) {
  std::map<uint16_t, Entry> d;
  const uint32_t at = U32(_b, 4);
  for (uint16_t i = 0; i < U16(_b, at); ++i) {
    const size_t e = at + 2 + 12 * i;
    const uint16_t type = U16(_b, e + 2);
    const uint32_t count = U32(_b, e + 4);
    d[U16(_b, e)] = {type, count, type == 3 && count == 1 ? U16(_b, e + 8) : U32(_b, e + 8)};
  }
  return d;
}

// Colours that do not repeat along a row or down a column, pure black left out.
TGIS_PixelBGR Colour(int32_t _x, int32_t _y) {
  return {static_cast<uint8_t>(1 + _x % 200), static_cast<uint8_t>(1 + _y % 200),
          static_cast<uint8_t>(1 + (_x * 7 + _y * 3) % 250)};
}

TGIS_PixelBuffer Block(int32_t _x0, int32_t _y0, int32_t _w, int32_t _h) {
  TGIS_PixelBuffer b(_w, _h);
  for (int32_t y = 0; y < _h; ++y)
    for (int32_t x = 0; x < _w; ++x) b.SetPixel(x, y, Colour(_x0 + x, _y0 + y));
  return b;
}

// Writes the picture in blocks of `_bw` x `_bh`, row of blocks after row of blocks.
void WritePicture(TGIS_FileTIFF& _writer, int32_t _bw, int32_t _bh) {
  for (int32_t y = 0; y < _writer.Height(); y += _bh)
    for (int32_t x = 0; x < _writer.Width(); x += _bw) _writer.Write(x, y, Block(x, y, _bw, _bh));
  _writer.FinalizeWrite();
}

// The file's pixels through the layer equal the blocks written; a georeferenced file starts at
// (1000, 2000).
void ExpectPixels(const std::string& _path, int32_t _w, int32_t _h, bool _placed = true) {
  TGIS_LayerTIFF layer;
  layer.SetPath(_path);
  layer.Open();
  ASSERT_EQ(layer.BitWidth(), _w);
  ASSERT_EQ(layer.BitHeight(), _h);
  TGIS_PixelBuffer back(_w, _h);
  ASSERT_TRUE(layer.RenderToBitmap(layer.Extent(), back));
  int wrong = 0;
  for (int32_t y = 0; y < _h; ++y)
    for (int32_t x = 0; x < _w; ++x)
      if (back.Pixel(x, y) != Colour(x, y) && ++wrong < 5)
        ADD_FAILURE() << "pixel " << x << ", " << y;
  EXPECT_EQ(wrong, 0);
  if (!_placed) return;
  EXPECT_DOUBLE_EQ(layer.Extent().XMin, 1000);
  EXPECT_DOUBLE_EQ(layer.Extent().YMax, 2000);
}

}  // namespace

TEST(TiffWriter, PlainAndLzwStripsOfOneBlock) {
  const auto dir = Folder();
  for (const int32_t subformat : {0, 100}) {
    SCOPED_TRACE(subformat);
    const std::string path = (dir / ("one" + std::to_string(subformat) + ".tif")).string();
    {
      TGIS_FileTIFF writer(path, {1000, 1950, 1100, 2000}, 100, 50, 90, subformat, 300, nullptr);
      WritePicture(writer, 100, 50);
    }
    const std::vector<uint8_t> b = Bytes(path);
    ASSERT_GT(b.size(), 40u);
    EXPECT_EQ(std::string(b.begin(), b.begin() + 4), std::string("II*\0", 4));
    // The Software text ends in NUL, as TIFF's ASCII values must, and its count takes it in.
    EXPECT_EQ(std::string(b.begin() + 30, b.begin() + 39), std::string("Halvorix\0", 9));
    const auto d = Directory(b);
    EXPECT_EQ(d.at(305).count, 9u);
    EXPECT_EQ(d.size(), subformat == 0 ? 18u : 19u);
    EXPECT_EQ(d.at(259).value, subformat == 0 ? 1u : 5u);
    EXPECT_EQ(d.at(273).value, 40u);
    if (subformat == 0) {
      EXPECT_EQ(d.at(279).value, 15000u);
      // Red, green, blue of the first pixel right after the prefix.
      EXPECT_EQ(b[40], Colour(0, 0).R);
      EXPECT_EQ(b[42], Colour(0, 0).B);
    } else {
      EXPECT_EQ(d.at(317).value, 2u);
      EXPECT_LT(d.at(279).value, 15000u);
    }
    // No coordinate system: the key directory is its header alone.
    const Entry keys = d.at(34735);
    EXPECT_EQ(keys.count, 4u);
    EXPECT_EQ((std::vector<uint16_t>{U16(b, keys.value), U16(b, keys.value + 2),
                                     U16(b, keys.value + 4), U16(b, keys.value + 6)}),
              (std::vector<uint16_t>{1, 1, 0, 0}));
    ExpectPixels(path, 100, 50);
  }
  std::filesystem::remove_all(dir);
}

TEST(TiffWriter, LzwTilesAndSingleRowStrips) {
  const auto dir = Folder();
  // A 4 x 3 grid of 32 x 16 blocks over 120 x 40 pixels: 12 tiles in arrival order.
  const std::string tiled = (dir / "tiled.tif").string();
  {
    TGIS_FileTIFF writer(tiled, {1000, 1960, 1120, 2000}, 120, 40, 90, 100, 300, nullptr);
    WritePicture(writer, 32, 16);
  }
  auto d = Directory(Bytes(tiled));
  EXPECT_EQ(d.at(322).value, 32u);
  EXPECT_EQ(d.at(323).value, 16u);
  EXPECT_EQ(d.at(324).count, 12u);
  EXPECT_EQ(d.count(273), 0u);
  ExpectPixels(tiled, 120, 40);
  // One row of three blocks: one full-width strip.
  const std::string row = (dir / "row.tif").string();
  {
    TGIS_FileTIFF writer(row, {1000, 1980, 1090, 2000}, 90, 20, 90, 100, 300, nullptr);
    WritePicture(writer, 32, 32);
  }
  d = Directory(Bytes(row));
  EXPECT_EQ(d.count(322), 0u);
  EXPECT_EQ(d.at(278).value, 20u);
  ExpectPixels(row, 90, 20);
  std::filesystem::remove_all(dir);
}

TEST(TiffWriter, PalettedAndBilevelOutput) {
  const auto dir = Folder();
  for (const int32_t subformat : {1, 2, 3, 101, 102, 103}) {
    SCOPED_TRACE(subformat);
    const std::string path = (dir / ("p" + std::to_string(subformat) + ".tif")).string();
    {
      TGIS_FileTIFF writer(path, {1000, 1980, 1033, 2000}, 33, 20, 90, subformat, 300, nullptr);
      WritePicture(writer, 16, 16);
    }
    const std::vector<uint8_t> b = Bytes(path);
    const auto d = Directory(b);
    const int kind = subformat % 100;
    const TPixelFormat format = kind == 1 ? pf8bit : kind == 2 ? pf4bit : pf1bit;
    EXPECT_EQ(d.at(258).value, kind == 1 ? 8u : kind == 2 ? 4u : 1u);
    EXPECT_EQ(d.at(262).value, kind == 3 ? 1u : 3u);
    if (kind == 1) {
      ASSERT_EQ(d.at(320).count, 768u);
      const auto palette = FixedPalette(pf8bit);
      const uint32_t map = d.at(320).value;
      // 16-bit colour components of an 8-bit c are c x 257: readers take the high byte or
      // divide by 257, and 255 stays 255 either way.
      EXPECT_EQ(U16(b, map + 2 * 215), palette[215].R * 257);
      EXPECT_EQ(U16(b, map + 2 * (256 + 100)), palette[100].G * 257);
    }
    // Each pixel reads back as the nearest colour of its palette (white or black for 1 bit),
    // as the paletted layers show it: no byte of a palette colour is 0.
    TGIS_LayerTIFF layer;
    layer.SetPath(path);
    layer.Open();
    TGIS_PixelBuffer back(33, 20);
    ASSERT_TRUE(layer.RenderToBitmap(layer.Extent(), back));
    for (int32_t y = 0; y < 20; y += 7)
      for (int32_t x = 0; x < 33; x += 5) {
        const TGIS_PixelBGR c = Colour(x, y);
        const uint8_t bgr[3] = {c.B, c.G, c.R};
        uint8_t index[1];
        ConvertPixelRow(bgr, 1, format, index);
        TGIS_PixelBGR expected;
        if (kind == 3) {
          const uint8_t v = (index[0] & 0x80) ? 255 : 0;
          expected = {v, v, v};
        } else {
          expected = FixedPalette(format)[kind == 1 ? index[0] : index[0] >> 4];
        }
        for (uint8_t* v : {&expected.B, &expected.G, &expected.R}) *v = std::max<uint8_t>(*v, 1);
        EXPECT_EQ(back.Pixel(x, y), expected) << x << ", " << y;
      }
  }
  std::filesystem::remove_all(dir);
}

// GDAL reads every pixel index and every palette colour as written, whatever the blocks'
// widths: 1- and 4-bit blocks that start or end inside a byte share it with their neighbour.
TEST(TiffWriter, PackedBlocksAndPalettesReadByGdal) {
  if (!pixel_test::HaveTool("gdal_translate") || !pixel_test::HaveTool("gdalinfo"))
    GTEST_SKIP() << "gdal_translate or gdalinfo is missing";
  const auto dir = Folder();
  constexpr int32_t kWidth = 61;
  constexpr int32_t kHeight = 23;
  for (const int32_t subformat : {1, 2, 3, 101, 102, 103})
    for (const int32_t blockWidth : {5, 13, 16, 61}) {
      SCOPED_TRACE(std::to_string(subformat) + " in blocks " + std::to_string(blockWidth) +
                   " wide");
      const std::string path = (dir / "packed.tif").string();
      {
        TGIS_FileTIFF writer(path, {0, 0, kWidth, kHeight}, kWidth, kHeight, 90, subformat, 300,
                             nullptr);
        WritePicture(writer, blockWidth, 9);
      }
      const std::string raw = (dir / "packed.raw").string();
      ASSERT_TRUE(pixel_test::TranslateToEnvi(path, raw));
      const std::vector<uint8_t> gdal = Bytes(raw);
      ASSERT_EQ(gdal.size(), size_t{kWidth} * kHeight);
      const int kind = subformat % 100;
      const TPixelFormat format = kind == 1 ? pf8bit : kind == 2 ? pf4bit : pf1bit;
      int wrong = 0;
      for (int32_t y = 0; y < kHeight; ++y)
        for (int32_t x = 0; x < kWidth; ++x) {
          const TGIS_PixelBGR c = Colour(x, y);
          const uint8_t bgr[3] = {c.B, c.G, c.R};
          uint8_t packed[1];
          ConvertPixelRow(bgr, 1, format, packed);
          const int index = kind == 1 ? packed[0] : kind == 2 ? packed[0] >> 4 : packed[0] >> 7;
          if (gdal[static_cast<size_t>(y * kWidth + x)] != index) ++wrong;
        }
      EXPECT_EQ(wrong, 0) << "of " << kWidth * kHeight << " pixels";
      if (kind == 3 || blockWidth != 16) continue;
      // Each palette colour as gdalinfo lists it: "  N: R,G,B,255".
      const std::string listing = pixel_test::Output("gdalinfo " + pixel_test::Quoted(path));
      const auto palette = FixedPalette(format);
      for (size_t i = 0; i < palette.size(); ++i) {
        const std::string entry = "  " + std::to_string(i) + ": " +
                                  std::to_string(palette[i].R) + "," +
                                  std::to_string(palette[i].G) + "," +
                                  std::to_string(palette[i].B) + ",255\n";
        EXPECT_NE(listing.find(entry), std::string::npos) << entry;
      }
    }
  std::filesystem::remove_all(dir);
}

TEST(TiffWriter, GeoKeysReadByTheLayerAndTools) {
  const auto dir = Folder();
  for (const int epsg : {23031, 4326}) {
    SCOPED_TRACE(epsg);
    TGIS_CSCoordinateSystem* cs = TGIS_CSFactory::ByEPSG(epsg);
    const TGIS_Extent e = epsg == 4326 ? TGIS_Extent{10, 50, 11, 50.5}
                                       : TGIS_Extent{500000, 4500000, 501000, 4500500};
    const std::string path = (dir / ("geo" + std::to_string(epsg) + ".tif")).string();
    {
      TGIS_FileTIFF writer(path, e, 100, 50, 90, 100, 300, cs);
      WritePicture(writer, 64, 64);
    }
    {
      TGIS_LayerTIFF layer;
      layer.SetPath(path);
      layer.Open();
      ASSERT_NE(layer.CS(), nullptr);
      EXPECT_EQ(layer.CS()->EPSG(), epsg);
      EXPECT_DOUBLE_EQ(layer.Extent().XMin, e.XMin);
      EXPECT_DOUBLE_EQ(layer.Extent().YMin, e.YMin);
    }
    if (pixel_test::HaveTool("tiffinfo")) {
      EXPECT_TRUE(pixel_test::Run("! tiffinfo " + pixel_test::Quoted(path) +
                                  " 2>&1 | grep -qi error"));
      // libtiff's own LZW decoding of the file gives the pixels written.
      const std::string copy = (dir / "copy.tif").string();
      ASSERT_TRUE(pixel_test::Run("tiffcp -c none " + pixel_test::Quoted(path) + " " +
                                  pixel_test::Quoted(copy)));
      ExpectPixels(copy, 100, 50, false);
    }
    if (pixel_test::HaveTool("listgeo")) {
      const std::string expected = epsg == 4326 ? "GCS_WGS_84" : "PCS_ED50_UTM_zone_31N";
      EXPECT_TRUE(pixel_test::Run("listgeo " + pixel_test::Quoted(path) + " | grep -q " +
                                  expected));
    }
    if (pixel_test::HaveTool("gdalinfo")) {
      EXPECT_TRUE(pixel_test::Run("gdalinfo " + pixel_test::Quoted(path) +
                                  " | grep -qF 'ID[\"EPSG\"," + std::to_string(epsg) + "]]'"));
    }
  }
  std::filesystem::remove_all(dir);
}

TEST(TiffWriter, FailedWriteLeavesTheTargetAsItWas) {
  const auto dir = Folder();
  const std::string path = (dir / "kept.tif").string();
  {
    std::ofstream(path) << "earlier";
  }
  // Writes past the prefix fail as on a full disk: the image data, or at the latest the
  // directory written when the writer completes.
  foundation::SetFileSaveWriteFault([](const std::string&, std::int64_t _position) {
    return _position >= TGIS_FileTIFF::kOffsetStrip ? 28 : 0;
  });
  for (const bool finalize : {true, false}) {
    SCOPED_TRACE(finalize);
    try {
      TGIS_FileTIFF writer(path, {1000, 1950, 1100, 2000}, 100, 50, 90, 100, 300, nullptr);
      writer.Write(0, 0, Block(0, 0, 100, 50));
      if (finalize) {
        writer.FinalizeWrite();
        ADD_FAILURE() << "the failed write was not reported";
      }
    } catch (const EGIS_Exception& e) {
      EXPECT_EQ(std::string(e.what()).substr(0, 4), "0032");
    }
    EXPECT_EQ(Bytes(path), (std::vector<uint8_t>{'e', 'a', 'r', 'l', 'i', 'e', 'r'}));
  }
  foundation::SetFileSaveWriteFault({});
  // Only the target is left: no temporary file, and no world file or table that would place
  // the earlier file by the failed picture's georeference.
  size_t files = 0;
  for (const auto& f : std::filesystem::directory_iterator(dir)) {
    (void)f;
    ++files;
  }
  EXPECT_EQ(files, 1u);
  std::filesystem::remove_all(dir);
}

// A system known by no EPSG code (read from WKT without authorities, it carries a code of the
// engine's own above the EPSG range) is written as user-defined: 32767 for the projected system,
// its geographic system, datum and ellipsoid.
TEST(TiffWriter, SystemWithoutCodeIsUserDefined) {
  TGIS_CSCoordinateSystem* cs = TGIS_CSFactory::ByWKT(
      R"(PROJCS["Own_TM",GEOGCS["Own_GCS",DATUM["Own_Datum",SPHEROID["Own",6378000,298]],)"
      R"(PRIMEM["Greenwich",0],UNIT["Degree",0.0174532925199433]],)"
      R"(PROJECTION["Transverse_Mercator"],PARAMETER["False_Easting",500000],)"
      R"(PARAMETER["False_Northing",0],PARAMETER["Central_Meridian",3],)"
      R"(PARAMETER["Scale_Factor",0.9996],PARAMETER["Latitude_Of_Origin",0],UNIT["Meter",1]])");
  ASSERT_NE(cs, nullptr);
  ASSERT_TRUE(cs->EPSG() <= 0 || cs->EPSG() > 65534) << cs->EPSG();
  const auto dir = Folder();
  const std::string path = (dir / "own.tif").string();
  {
    TGIS_FileTIFF writer(path, {500000, 4500000, 501000, 4500500}, 100, 50, 90, 0, 300, cs);
    WritePicture(writer, 100, 50);
  }
  const std::vector<uint8_t> b = Bytes(path);
  const Entry keys = Directory(b).at(34735);
  std::map<uint16_t, uint16_t> values;  // keys stored in the directory itself
  for (uint32_t k = 1; k < keys.count / 4; ++k) {
    const size_t at = keys.value + 8 * k;
    if (U16(b, at + 2) == 0) values[U16(b, at)] = U16(b, at + 6);
  }
  EXPECT_EQ(values.at(1024), 1);  // projected model
  for (const uint16_t key : {2048, 2050, 2056, 3072}) EXPECT_EQ(values.at(key), 32767) << key;
  std::filesystem::remove_all(dir);
}
