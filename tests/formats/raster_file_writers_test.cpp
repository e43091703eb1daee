// The raster file writers: parameters, side files (world file, MapInfo table, coordinate-system
// file) and the JPEG writer's pictures read back through the JPEG layer.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "crs/coordinate_system.h"
#include "crs/cs_factory.h"
#include "formats/raster/file_jpeg.h"
#include "formats/raster/layer_jpg.h"
#include "foundation/exception.h"
#include "foundation/pixel_buffer.h"
#include "tests/formats/pixel_test_support.h"

namespace {

// The process id keeps runs side by side apart, but the tests of one run share the folder, so each
// removes it at its end.
std::filesystem::path Folder() {
  const auto dir = std::filesystem::temp_directory_path() /
                   ("corvaxa_raster_writers_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  return dir;
}

std::string Text(const std::filesystem::path& _path) {
  std::ifstream in(_path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// A picture with a colour per pixel that survives JPEG closely: smooth ramps.
TGIS_PixelBuffer Ramp(int32_t _width, int32_t _height, int32_t _x0 = 0, int32_t _y0 = 0) {
  // The offsets are the tile's place in the whole picture, so that tiles join into one ramp. Blue
  // and green are twice the position and wrap from 128 on, which the 100 x 70 picture read back
  // never reaches; the 1000 x 500 one is written only for its side files.
  TGIS_PixelBuffer b(_width, _height);
  for (int32_t y = 0; y < _height; ++y)
    for (int32_t x = 0; x < _width; ++x)
      b.SetPixel(x, y, {static_cast<uint8_t>(2 * (x + _x0)), static_cast<uint8_t>(2 * (y + _y0)),
                        128});
  return b;
}

}  // namespace

TEST(RasterFileWriters, ParametersAndSideFiles) {
  const auto dir = Folder();
  const std::string path = (dir / "map.jpg").string();
  {
    // The 5 is a resolution below the lowest allowed and is raised to 10, while compression 0 is
    // kept.
    TGIS_FileJPEG writer(path, {0, 0, 1000, 500}, 1000, 500, 0, 0, 5, nullptr);
    EXPECT_EQ(writer.Compression(), 0);
    EXPECT_EQ(writer.Dpi(), 10);
    EXPECT_EQ(writer.WriteTileWidth(), 1000);
    // Tiles are square: side 1000 although the picture has 500 rows, and 1024 for the 3000 wide
    // picture below.
    EXPECT_EQ(writer.WriteTileHeight(), 1000);
    EXPECT_EQ(writer.PixelFormat(), pf24bit);
    writer.Write(0, 0, Ramp(1000, 500));
    writer.FinalizeWrite();
  }
  // One unit per pixel across and down, then the centre of the top left pixel: 0 + 0.5 and 500 -
  // 0.5.
  EXPECT_EQ(Text(dir / "map.JGW"), "1\r\n0\r\n0\r\n-1\r\n0.5\r\n499.5\r\n");
  const std::string tab = Text(dir / "map.tab");
  EXPECT_NE(tab.find("  File \"map.jpg\"\r\n"), std::string::npos) << tab;
  // The table's pixel positions are the picture's corners.
  EXPECT_NE(tab.find("(0,500) (0,0) Label \"Pt1\",\r\n"), std::string::npos) << tab;
  EXPECT_NE(tab.find("(1000,500) (1000,0) Label \"Pt2\",\r\n"), std::string::npos) << tab;
  EXPECT_NE(tab.find("(1000,0) (1000,500) Label \"Pt3\"\r\n"), std::string::npos) << tab;
  // GDAL reads the table, without the world file, to the same corners.
  if (pixel_test::HaveTool("gdalinfo")) {
    // With the world file gone, GDAL has to place the picture by the table.
    std::filesystem::remove(dir / "map.JGW");
    const std::string info = pixel_test::Output("gdalinfo " + pixel_test::Quoted(path));
    EXPECT_NE(info.find("Upper Left  (       0.000,     500.000)"), std::string::npos) << info;
    EXPECT_NE(info.find("Lower Right (    1000.000,       0.000)"), std::string::npos) << info;
  }
  // Without a coordinate system the table says NonEarth and no .prj file is written.
  EXPECT_NE(tab.find("CoordSys NonEarth"), std::string::npos) << tab;
  EXPECT_FALSE(std::filesystem::exists(dir / "map.jpg.prj"));

  TGIS_FileJPEG clamp((dir / "c.jpg").string(), {0, 0, 3000, 200}, 3000, 200, 150, 0, 300,
                      nullptr);
  EXPECT_EQ(clamp.Compression(), 100);
  EXPECT_EQ(clamp.WriteTileWidth(), 1024);
  EXPECT_EQ(clamp.WriteTileHeight(), 1024);
  std::filesystem::remove_all(dir);
}

TEST(RasterFileWriters, CoordinateSystemFilesAndUnknownSubFormat) {
  const auto dir = Folder();
  TGIS_CSCoordinateSystem* cs = TGIS_CSFactory::ByEPSG(23031);
  ASSERT_NE(cs, nullptr);
  {
    TGIS_FileJPEG writer((dir / "utm.jpg").string(), {500000, 4000000, 500100, 4000050}, 100, 50,
                         90, 1, 300, cs);
    EXPECT_EQ(writer.PixelFormat(), pf8bit);
  }
  // No pixels were written, yet the side files are there once the writer is freed. The .prj is
  // added to the whole file name, while .tab takes the place of .jpg.
  EXPECT_NE(Text(dir / "utm.jpg.prj").find("PROJCS["), std::string::npos);
  EXPECT_NE(Text(dir / "utm.tab").find("CoordSys Earth Projection 8"), std::string::npos)
      << Text(dir / "utm.tab");
  try {
    TGIS_FileJPEG bad((dir / "bad.jpg").string(), {0, 0, 1, 1}, 10, 10, 90, 2, 300, cs);
    ADD_FAILURE() << "sub-format 2 accepted";
  } catch (const EGIS_Exception& e) {
    EXPECT_EQ(std::string(e.what()).substr(0, 4), "0120");
  }
  // Nothing is written for a refused writer.
  EXPECT_FALSE(std::filesystem::exists(dir / "bad.jpg.prj"));
  EXPECT_FALSE(std::filesystem::exists(dir / "bad.JGW"));
  std::filesystem::remove_all(dir);
}

TEST(RasterFileWriters, JpegPicturesReadBack) {
  const auto dir = Folder();
  for (const int32_t subformat : {0, 1}) {
    SCOPED_TRACE(subformat);
    const std::string path = (dir / ("p" + std::to_string(subformat) + ".jpg")).string();
    {
      // Tiles of 64 x 64, the last column and row cut by the picture's edge; freed without
      // FinalizeWrite, the writer completes the file.
      TGIS_FileJPEG writer(path, {0, 0, 100, 70}, 100, 70, 95, subformat, 300, nullptr);
      // Four full tiles: of the right ones only 100 - 64 = 36 columns count, of the lower ones
      // only 70 - 64 = 6 rows.
      for (int32_t y = 0; y < 70; y += 64)
        for (int32_t x = 0; x < 100; x += 64) writer.Write(x, y, Ramp(64, 64, x, y));
      EXPECT_FALSE(std::filesystem::exists(path));
    }
    TGIS_LayerJPG layer;
    layer.SetPath(path);
    layer.Open();
    ASSERT_EQ(layer.BitWidth(), 100);
    ASSERT_EQ(layer.BitHeight(), 70);
    TGIS_PixelBuffer back(100, 70);
    // The buffer has the layer's own size, so its pixels match the file's one to one.
    ASSERT_TRUE(layer.RenderToBitmap(layer.Extent(), back));
    int worst = 0;
    for (int32_t y = 0; y < 70; ++y)
      for (int32_t x = 0; x < 100; ++x) {
        const TGIS_PixelBGR p = back.Pixel(x, y);
        const int b = 2 * x, g = 2 * y, r = 128;
        if (subformat == 0) {
          worst = std::max({worst, std::abs(p.B - b), std::abs(p.G - g), std::abs(p.R - r)});
        } else {
          // Luma weights in thousandths, with 500 added to round: x 50, y 35 gives b 100, g 70, r
          // 128, so (90762 + 500) / 1000 = 91.
          const int grey = (299 * r + 587 * g + 114 * b + 500) / 1000;
          worst = std::max({worst, std::abs(p.B - grey), std::abs(p.G - grey),
                            std::abs(p.R - grey)});
        }
      }
    // JPEG loses detail even at quality 95, so up to 6 levels off in the worst channel still pass.
    EXPECT_LE(worst, 6);
  }
  std::filesystem::remove_all(dir);
}
