// Warped rendering checked against gdalwarp's bilinear resampling of the same picture into the
// same extent and size of another coordinate system.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <string>

#include "tests/formats/pixel_test_support.h"
#include "tests/foundation/scratch_folder.h"
#include "tests/support/c_numeric_locale.h"
#include "viewer/viewer.h"

using pixel_test::EnviLayer;

namespace {

// Each test writes a synthetic picture, converts it to a raw ENVI raster with a world file beside
// it, and lets a layer open it. The layer's own projected extent, slightly widened, becomes the
// request for the layer and for gdalwarp alike, so the layer must be placed before either of them
// draws. The two results then have the same size and row order and are compared cell by cell.
// Colours and grid values may differ on a small share of cells, while the cover of a picture may
// differ only along its outline.
constexpr int kWidth = 400;
constexpr int kHeight = 300;
constexpr int kSourceWidth = 200;
constexpr int kSourceHeight = 150;

// A file that cannot be opened gives an empty string, which the callers' size checks then catch.
std::string ReadAll(const std::string& _path) {
  std::ifstream in(_path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A smooth picture (colour) or a smooth grey ramp, as a binary PPM or PGM.
std::string WriteSmooth(const std::string& _path, bool _colour) {
  std::ofstream out(_path, std::ios::binary);
  out << (_colour ? "P6\n" : "P5\n") << kSourceWidth << " " << kSourceHeight << "\n255\n";
  for (int y = 0; y < kSourceHeight; ++y)
    for (int x = 0; x < kSourceWidth; ++x) {
      // No channel falls below 20, so black can stand for "not covered" in Compare. Red runs from
      // 20 to 219, green to 218 and blue to 119; the cast to char keeps the byte, and Compare
      // casts it back to unsigned.
      const auto r = static_cast<char>(20 + x * 200 / kSourceWidth);
      const auto g = static_cast<char>(20 + y * 200 / kSourceHeight);
      const auto b = static_cast<char>(20 + (x + y) * 100 / (kSourceWidth + kSourceHeight));
      if (_colour)
        out << r << g << b;
      else
        out << static_cast<char>(20 + (x + 2 * y) * 200 / (kSourceWidth + 2 * kSourceHeight));
    }
  return _path;
}

// gdalwarp -r bilinear of `_source` into the extent and size compared, in `_srs` ("-t_srs ...")
// or, without, in the source's own plane.
std::string Warp(const ScratchFolder& _folder, const std::string& _source, const TGIS_Extent& _e,
                 const std::string& _name, const std::string& _srs = "-t_srs EPSG:23031") {
  const std::string out = _folder.File(_name + ".raw");
  // std::to_string writes the decimal separator of the C locale, and a comma would spoil the -te
  // numbers, so the tests set up CNumericLocale before they come here.
  const std::string command = "gdalwarp -q -overwrite -of ENVI -r bilinear " + _srs + " -te " +
                              std::to_string(_e.XMin) + " " + std::to_string(_e.YMin) + " " +
                              std::to_string(_e.XMax) + " " + std::to_string(_e.YMax) + " -ts " +
                              std::to_string(kWidth) + " " + std::to_string(kHeight) + " " +
                              pixel_test::Quoted(_source) + " " + pixel_test::Quoted(out);
  // A failed run also ends as an empty string, not as an exception.
  if (!pixel_test::Run(command)) return {};
  return ReadAll(out);
}

// How a rendered picture agrees with gdalwarp's (an ENVI file of three byte bands): pixels both
// cover, those of them within 8 levels in every channel, pixels only one covers and those of
// them more than one pixel from any pixel gdalwarp covers alike.
struct Agreement {
  int covered = 0;
  int close = 0;
  int outline = 0;
  int outlineOff = 0;
};

// Reads `_gdal` as three whole planes one after the other, red first, without checking its length:
// callers must first assert 3 * kWidth * kHeight bytes.
Agreement Compare(const std::string& _gdal, const TGIS_PixelBuffer& _ours) {
  const int64_t plane = static_cast<int64_t>(kWidth) * kHeight;
  const auto gdalCovers = [&](int64_t _at) {
    return _gdal[_at] != 0 || _gdal[plane + _at] != 0 || _gdal[2 * plane + _at] != 0;
  };
  Agreement a;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      const int64_t at = static_cast<int64_t>(y) * kWidth + x;
      // The pixel's members are in the order blue, green, red, so the third plane comes first.
      const TGIS_PixelBGR gdal{static_cast<uint8_t>(_gdal[2 * plane + at]),
                               static_cast<uint8_t>(_gdal[plane + at]),
                               static_cast<uint8_t>(_gdal[at])};
      const TGIS_PixelBGR ours = _ours.Pixel(x, y);
      const bool weCover = !(ours == TGIS_PixelBGR{});
      // A pixel that only one side covers counts towards the outline alone; its colours are not
      // compared, since one of them is just background.
      if (gdalCovers(at) != weCover) {
        ++a.outline;
        // A difference in cover must lie on the outline: a neighbour of gdal's agrees.
        bool near = false;
        for (int dy = -1; dy <= 1 && !near; ++dy)
          for (int dx = -1; dx <= 1 && !near; ++dx) {
            const int nx = x + dx, ny = y + dy;
            // At the frame of the raster fewer than eight neighbours are left to agree.
            if (nx < 0 || ny < 0 || nx >= kWidth || ny >= kHeight) continue;
            near = gdalCovers(static_cast<int64_t>(ny) * kWidth + nx) == weCover;
          }
        if (!near) ++a.outlineOff;
        continue;
      }
      if (!weCover) continue;
      ++a.covered;
      if (std::abs(gdal.R - ours.R) <= 8 && std::abs(gdal.G - ours.G) <= 8 &&
          std::abs(gdal.B - ours.B) <= 8)
        ++a.close;
    }
  return a;
}

std::ostream& operator<<(std::ostream& _out, const Agreement& _a) {
  return _out << "colours within 8 levels: " << _a.close << "/" << _a.covered
              << ", cover differs on " << _a.outline << " pixels, " << _a.outlineOff
              << " beyond one pixel";
}

// A little more than `_e`, so that the outline is compared too.
TGIS_Extent Widened(const TGIS_Extent& _e) {
  // Five percent on each side makes the box 1.1 times as wide and high, so an upright picture
  // fills about 1/1.21, or 83 %, of it.
  const double mx = (_e.XMax - _e.XMin) * 0.05, my = (_e.YMax - _e.YMin) * 0.05;
  return {_e.XMin - mx, _e.YMin - my, _e.XMax + mx, _e.YMax + my};
}

}  // namespace

TEST(TransClassOracle, PictureAndGridFromEd50AgreeWithGdalwarp) {
  if (!pixel_test::HaveTool("gdalwarp")) GTEST_SKIP() << "gdal-bin is missing";
  test_support::CNumericLocale cNumbers;
  ScratchFolder folder;
  const std::string georeference = "-a_srs EPSG:4230 -a_ullr 1 52.5 3 51";
  ASSERT_TRUE(pixel_test::TranslateToEnvi(WriteSmooth(folder.File("c.ppm"), true),
                                          folder.File("colour.raw"), georeference));
  ASSERT_TRUE(pixel_test::TranslateToEnvi(WriteSmooth(folder.File("g.pgm"), false),
                                          folder.File("grid.raw"), georeference + " -ot Float32"));
  // One size serves both axes: 2 degrees over 200 columns and 1.5 degrees over 150 rows are both
  // 0.01.
  const double px = 2.0 / kSourceWidth;
  // World-file order is A, D, B, E, C, F. The last two are the centre of the upper-left pixel,
  // 1.005 and 52.495, half a pixel inside the corner given to -a_ullr. Each temporary stream
  // closes at the end of its statement, before a layer opens the raster.
  for (const char* name : {"colour", "grid"})
    std::ofstream(folder.File(std::string(name) + ".JGW")) << px << "\n0\n0\n"
                                                           << -px << "\n"
                                                           << 1 + px / 2 << "\n"
                                                           << 52.5 - px / 2 << "\n";

  TGIS_Viewer viewer;
  viewer.SetCSByEPSG(23031);
  // The viewer owns the layer, so the reference holds only as long as the viewer keeps it. The
  // coordinate system is set after the layer is added, hence the explicit recalculation before the
  // projected extent is read.
  auto open = [&](const std::string& _name) -> EnviLayer& {
    auto created = std::make_unique<EnviLayer>();
    created->SetPath(folder.File(_name + ".raw"));
    auto& layer = *static_cast<EnviLayer*>(viewer.Add(std::move(created)));
    layer.SetCSByEPSG(4230);
    layer.RecalcProjectedExtent();
    return layer;
  };
  EnviLayer& picture = open("colour");
  EnviLayer& grid = open("grid");
  // Both rasters have the same placement, so the picture's extent serves the grid too.
  const TGIS_Extent e = Widened(picture.ProjectedExtent());

  TGIS_PixelBuffer bitmap(kWidth, kHeight);
  ASSERT_TRUE(picture.GetBitmap(e, bitmap));
  const std::string colours = Warp(folder, folder.File("colour.raw"), e, "wc");
  const int64_t plane = static_cast<int64_t>(kWidth) * kHeight;
  ASSERT_EQ(static_cast<int64_t>(colours.size()), 3 * plane);
  const Agreement a = Compare(colours, bitmap);
  std::cout << a << "\n";
  // Keeps the ratio below from passing on a handful of pixels, or dividing by zero.
  ASSERT_GT(a.covered, plane / 2);
  EXPECT_GE(static_cast<double>(a.close) / a.covered, 0.97);
  EXPECT_EQ(a.outlineOff, 0);

  // The fill value marks cells that GetGrid leaves alone; the comparison below skips them by the
  // same number.
  TGIS_GridArray cells(kHeight, TGIS_SingleArray(kWidth, -99999.0f));
  ASSERT_TRUE(grid.GetGrid(e, cells));
  const std::string values = Warp(folder, folder.File("grid.raw"), e, "wg");
  ASSERT_EQ(static_cast<int64_t>(values.size()), 4 * plane);
  int both = 0, near = 0;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      float v;
      std::memcpy(&v, values.data() + 4 * (static_cast<int64_t>(y) * kWidth + x), 4);
      const float ours = cells[static_cast<size_t>(y)][static_cast<size_t>(x)];
      // The ramp starts at 20, so a 0 from gdalwarp means that it wrote nothing there. Cells that
      // only one side fills are passed over, not counted as differences.
      if (v == 0 || ours == -99999.0f) continue;
      ++both;
      // The values span 20 .. 220.
      if (std::abs(v - ours) <= 2.0f) ++near;
    }
  std::cout << "grid values within 1 % of the range: " << near << "/" << both << "\n";
  ASSERT_GT(both, plane / 2);
  EXPECT_GE(static_cast<double>(near) / both, 0.97);
}

TEST(TransClassOracle, RotatedAndMirroredPicturesAgreeWithGdalwarpNorthUp) {
  if (!pixel_test::HaveTool("gdalwarp")) GTEST_SKIP() << "gdal-bin is missing";
  test_support::CNumericLocale cNumbers;
  // World-file terms: x = A col + B row + C, y = D col + E row + F (C, F: the centre of the
  // upper-left pixel).
  struct Case {
    const char* name;
    double a, d, b, e;
  };
  // Every case keeps a pixel area of 1. The sign of A * E - B * D tells a turn from a mirror:
  // "turned" gives -0.64 - 0.36 = -1, as a north-up picture does, and the three mirrored cases
  // give +1.
  const Case cases[] = {{"turned", 0.8, 0.6, 0.6, -0.8},
                        {"mirrored east-west", -1, 0, 0, -1},
                        {"mirrored north-south", 1, 0, 0, 1},
                        {"turned and mirrored", 0.8, 0.6, -0.6, 0.8}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchFolder folder;
    const std::string raw = folder.File("picture.raw");
    ASSERT_TRUE(pixel_test::TranslateToEnvi(WriteSmooth(folder.File("c.ppm"), true), raw));
    const double cx = 1000.5, cy = 2000.5;
    std::ofstream(folder.File("picture.JGW")) << c.a << "\n"
                                              << c.d << "\n"
                                              << c.b << "\n"
                                              << c.e << "\n"
                                              << cx << "\n"
                                              << cy << "\n";
    // gdalwarp reads the same placement as a geotransform, which starts at the pixel's corner.
    std::ofstream vrt(folder.File("picture.vrt"));
    // A geotransform goes x origin, A, B, y origin, D, E, unlike the world file's order. For
    // "turned" the corner is 1000.5 - 0.4 - 0.3 = 999.8 and 2000.5 - 0.3 + 0.4 = 2000.6.
    vrt << "<VRTDataset rasterXSize=\"" << kSourceWidth << "\" rasterYSize=\"" << kSourceHeight
        << "\">\n  <GeoTransform>" << cx - c.a / 2 - c.b / 2 << ", " << c.a << ", " << c.b << ", "
        << cy - c.d / 2 - c.e / 2 << ", " << c.d << ", " << c.e << "</GeoTransform>\n";
    for (int band = 1; band <= 3; ++band)
      vrt << "  <VRTRasterBand dataType=\"Byte\" band=\"" << band
          << "\"><SimpleSource><SourceFilename relativeToVRT=\"1\">picture.raw</SourceFilename>"
             "<SourceBand>"
          << band << "</SourceBand></SimpleSource></VRTRasterBand>\n";
    vrt << "</VRTDataset>\n";
    // The stream is still in scope when gdalwarp runs, so it must be closed here for the whole
    // text to be on disk.
    vrt.close();

    EnviLayer layer;
    layer.SetPath(raw);
    layer.Open();
    // Must hold for the plain mirrors as well, although their B and D are 0.
    ASSERT_TRUE(layer.BaseRotation());
    const TGIS_Extent e = Widened(layer.ProjectedExtent());
    TGIS_PixelBuffer bitmap(kWidth, kHeight);
    ASSERT_TRUE(layer.GetBitmap(e, bitmap));
    // With no target system gdalwarp only resamples the picture to north-up in its own plane.
    const std::string colours = Warp(folder, folder.File("picture.vrt"), e, "w", "");
    const int64_t plane = static_cast<int64_t>(kWidth) * kHeight;
    ASSERT_EQ(static_cast<int64_t>(colours.size()), 3 * plane);
    const Agreement a = Compare(colours, bitmap);
    std::cout << c.name << ": " << a << "\n";
    // A turned picture fills less of its box: 200 x 150 turned needs 250 x 240, twice its area,
    // and after widening about 41 % of the output is covered, so half the plane would be too much
    // to ask.
    ASSERT_GT(a.covered, plane / 4);
    EXPECT_GE(static_cast<double>(a.close) / a.covered, 0.97);
    EXPECT_EQ(a.outlineOff, 0);
  }
}
