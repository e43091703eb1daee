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

constexpr int kWidth = 400;
constexpr int kHeight = 300;
constexpr int kSourceWidth = 200;
constexpr int kSourceHeight = 150;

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

std::string Warp(const ScratchFolder& _folder, const std::string& _source, const TGIS_Extent& _e,
                 const std::string& _name) {
  const std::string out = _folder.File(_name + ".raw");
  const std::string command = "gdalwarp -q -overwrite -of ENVI -r bilinear -t_srs EPSG:23031 -te " +
                              std::to_string(_e.XMin) + " " + std::to_string(_e.YMin) + " " +
                              std::to_string(_e.XMax) + " " + std::to_string(_e.YMax) + " -ts " +
                              std::to_string(kWidth) + " " + std::to_string(kHeight) + " " +
                              pixel_test::Quoted(_source) + " " + pixel_test::Quoted(out);
  if (!pixel_test::Run(command)) return {};
  return ReadAll(out);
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
  const double px = 2.0 / kSourceWidth;
  for (const char* name : {"colour", "grid"})
    std::ofstream(folder.File(std::string(name) + ".JGW"))
        << px << "\n0\n0\n" << -px << "\n" << 1 + px / 2 << "\n" << 52.5 - px / 2 << "\n";

  TGIS_Viewer viewer;
  viewer.SetCSByEPSG(23031);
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
  // A little more than the picture, so that its outline is compared too.
  TGIS_Extent e = picture.ProjectedExtent();
  const double mx = (e.XMax - e.XMin) * 0.05, my = (e.YMax - e.YMin) * 0.05;
  e = {e.XMin - mx, e.YMin - my, e.XMax + mx, e.YMax + my};

  TGIS_PixelBuffer bitmap(kWidth, kHeight);
  ASSERT_TRUE(picture.GetBitmap(e, bitmap));
  const std::string colours = Warp(folder, folder.File("colour.raw"), e, "wc");
  const int64_t plane = static_cast<int64_t>(kWidth) * kHeight;
  ASSERT_EQ(static_cast<int64_t>(colours.size()), 3 * plane);
  int covered = 0, close = 0, outline = 0, outlineOff = 0;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      const int64_t at = static_cast<int64_t>(y) * kWidth + x;
      const TGIS_PixelBGR gdal{static_cast<uint8_t>(colours[2 * plane + at]),
                               static_cast<uint8_t>(colours[plane + at]),
                               static_cast<uint8_t>(colours[at])};
      const TGIS_PixelBGR ours = bitmap.Pixel(x, y);
      const bool gdalCovers = !(gdal == TGIS_PixelBGR{});
      const bool weCover = !(ours == TGIS_PixelBGR{});
      if (gdalCovers != weCover) {
        ++outline;
        // A difference in cover must lie on the outline: a neighbour of gdal's agrees.
        bool near = false;
        for (int dy = -1; dy <= 1 && !near; ++dy)
          for (int dx = -1; dx <= 1 && !near; ++dx) {
            const int nx = x + dx, ny = y + dy;
            if (nx < 0 || ny < 0 || nx >= kWidth || ny >= kHeight) continue;
            const int64_t n = static_cast<int64_t>(ny) * kWidth + nx;
            const bool c = colours[n] != 0 || colours[plane + n] != 0 || colours[2 * plane + n] != 0;
            near = c == weCover;
          }
        if (!near) ++outlineOff;
        continue;
      }
      if (!gdalCovers) continue;
      ++covered;
      if (std::abs(gdal.R - ours.R) <= 8 && std::abs(gdal.G - ours.G) <= 8 &&
          std::abs(gdal.B - ours.B) <= 8)
        ++close;
    }
  std::cout << "colours within 8 levels: " << close << "/" << covered << ", cover differs on "
            << outline << " pixels, " << outlineOff << " beyond one pixel\n";
  ASSERT_GT(covered, plane / 2);
  EXPECT_GE(static_cast<double>(close) / covered, 0.97);
  EXPECT_EQ(outlineOff, 0);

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
      if (v == 0 || ours == -99999.0f) continue;
      ++both;
      // The values span 20 .. 220.
      if (std::abs(v - ours) <= 2.0f) ++near;
    }
  std::cout << "grid values within 1 % of the range: " << near << "/" << both << "\n";
  ASSERT_GT(both, plane / 2);
  EXPECT_GE(static_cast<double>(near) / both, 0.97);
}
