// Rendering into bitmaps and grids checked against gdal_translate's nearest-neighbour
// resampling of the same file over the same extent and size.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "tests/formats/pixel_test_support.h"
#include "tests/foundation/scratch_folder.h"
#include "tests/support/c_numeric_locale.h"
#include "viewer/viewer.h"

using pixel_test::EnviLayer;

namespace {

// Each extent below is 4 to 3 like this output, so the output cells are square: 0.5 units for the
// 200 x 150 extents and 2 units for the 800 x 600 one.
constexpr int kWidth = 400;
constexpr int kHeight = 300;
// The layer: 50 x 40 pixels of 10 map units, north-west corner at (1000, 2000).
const TGIS_Extent kLayer{1000, 1600, 1500, 2000};

// Binary mode keeps bytes that look like line ends unchanged. A file that cannot be opened gives
// an empty string.
std::string ReadAll(const std::string& _path) {
  std::ifstream in(_path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// gdal_translate of `_source` over `_extent` into kWidth x kHeight, as raw ENVI bands.
std::string GdalWindow(const ScratchFolder& _folder, const std::string& _source,
                       const TGIS_Extent& _extent, const std::string& _name) {
  // The callers reuse a name for each extent, so the output of the previous case is replaced.
  const std::string out = _folder.File(_name + ".raw");
  // gdal_translate snaps a window to whole source pixels for nearest neighbour; gdalwarp
  // takes it as it is, which checks the renderer's phases within a pixel.
  const bool onGrid = _extent.XMin == std::floor(_extent.XMin / 10) * 10 &&
                      _extent.YMax == std::floor(_extent.YMax / 10) * 10;
  // The two tools order the corners differently: -projwin takes west, north, east, south, while
  // -te takes west, south, east, north. An XMin of 1103 is not a multiple of 10 and so goes to
  // gdalwarp.
  const std::string window =
      onGrid ? "gdal_translate -q -of ENVI -r nearest -projwin " + std::to_string(_extent.XMin) +
                   " " + std::to_string(_extent.YMax) + " " + std::to_string(_extent.XMax) + " " +
                   std::to_string(_extent.YMin) + " -outsize "
             : "gdalwarp -q -overwrite -of ENVI -r near -te " + std::to_string(_extent.XMin) + " " +
                   std::to_string(_extent.YMin) + " " + std::to_string(_extent.XMax) + " " +
                   std::to_string(_extent.YMax) + " -ts ";
  const std::string command = window + std::to_string(kWidth) + " " + std::to_string(kHeight) +
                              " " + pixel_test::Quoted(_source) + " " + pixel_test::Quoted(out);
  // A failed command yields an empty string, which the callers' size checks turn into a test
  // failure.
  if (!pixel_test::Run(command)) return {};
  return ReadAll(out);
}

// Whether the centre of output cell (x, y) lies on the layer.
bool Covered(const TGIS_Extent& _extent, int _x, int _y) {
  // For the extent starting at 900 with cells of 2 units, column 49 has its centre at 999, off the
  // layer, and column 50 at 1001, on it.
  const double cx = _extent.XMin + (_x + 0.5) * (_extent.XMax - _extent.XMin) / kWidth;
  // Output rows count from the north, so y falls as the row number grows.
  const double cy = _extent.YMax - (_y + 0.5) * (_extent.YMax - _extent.YMin) / kHeight;
  return cx > kLayer.XMin && cx < kLayer.XMax && cy > kLayer.YMin && cy < kLayer.YMax;
}

// Tallies the output cells on the layer and those among them that equal gdal's. Without covered
// cells the share is 0, so a comparison of nothing fails the threshold instead of passing or
// dividing by zero.
struct Agreement {
  int covered = 0;
  int equal = 0;
  double Share() const { return covered ? static_cast<double>(equal) / covered : 0; }
};

}  // namespace

TEST(PixelRenderOracle, BitmapsAndGridsAgreeWithGdalTranslate) {
  if (!pixel_test::HaveTool("gdal_translate")) GTEST_SKIP() << "gdal-bin is missing";
  // Extents go to gdal_translate with a decimal point under any locale.
  test_support::CNumericLocale cNumbers;
  ScratchFolder folder;
  const std::string colour = pixel_test::WriteNetpbm(folder.File("c.ppm"), 50, 40, true);
  const std::string grey = pixel_test::WriteNetpbm(folder.File("g.pgm"), 50, 40, false);
  const std::string georeference = "-a_ullr 1000 2000 1500 1600";
  ASSERT_TRUE(pixel_test::TranslateToEnvi(colour, folder.File("colour.raw"), georeference));
  ASSERT_TRUE(
      pixel_test::TranslateToEnvi(grey, folder.File("grid.raw"), georeference + " -ot Float32"));
  // The world file gives the pixel size and the centre of the north-west pixel, which lies half a
  // pixel in from the corner: 1000 + 5 and 2000 - 5.
  for (const char* name : {"colour", "grid"})
    std::ofstream(folder.File(std::string(name) + ".JGW")) << "10\n0\n0\n-10\n1005\n1995\n";

  TGIS_Viewer viewer;
  // The viewer takes over the layer, so the returned reference is used only while the viewer
  // exists.
  auto open = [&](const std::string& _name) -> EnviLayer& {
    auto created = std::make_unique<EnviLayer>();
    created->SetPath(folder.File(_name + ".raw"));
    return *static_cast<EnviLayer*>(viewer.Add(std::move(created)));
  };
  EnviLayer& picture = open("colour");
  EnviLayer& grid = open("grid");
  // Covered works from kLayer, so the layer as opened has to lie exactly there for the comparison
  // to mean anything.
  ASSERT_TRUE(GisExtentsEqual(picture.Extent(), kLayer));

  struct Case {
    const char* name;
    TGIS_Extent extent;
  };
  // Only the north-west corner decides which tool serves a case, and the second case is the one
  // that is off the grid. Across the edge, half the width and a third of the height are covered:
  // 200 x 100 = 20000 cells.
  const Case cases[] = {
      {"inside", {1100, 1700, 1300, 1850}},
      {"inside, off the pixel grid", {1103, 1702, 1303, 1852}},
      {"across the edge", {1400, 1500, 1600, 1650}},
      {"larger than the layer", {900, 1500, 1700, 2100}},
  };
  // Cells in one band, 400 * 300 = 120000, which is also the distance between the same cell in two
  // bands.
  const int64_t plane = static_cast<int64_t>(kWidth) * kHeight;
  for (const Case& c : cases) {
    TGIS_PixelBuffer bitmap(kWidth, kHeight);
    ASSERT_TRUE(picture.GetBitmap(c.extent, bitmap)) << c.name;
    const std::string expected = GdalWindow(folder, folder.File("colour.raw"), c.extent, "wc");
    // One byte per band and cell. The check also protects the indexing below from a short or empty
    // result.
    ASSERT_EQ(static_cast<int64_t>(expected.size()), 3 * plane) << c.name;
    Agreement colours;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        if (!Covered(c.extent, x, y)) continue;
        ++colours.covered;
        const int64_t at = static_cast<int64_t>(y) * kWidth + x;
        // The bands follow one another as whole planes, red first, while the pixel type starts
        // with blue, so the third plane is read first.
        TGIS_PixelBGR gdal{static_cast<uint8_t>(expected[2 * plane + at]),
                           static_cast<uint8_t>(expected[plane + at]),
                           static_cast<uint8_t>(expected[at])};
        // The renderer keeps black free for what it does not paint.
        if (gdal == TGIS_PixelBGR{}) gdal = {1, 1, 1};
        if (bitmap.Pixel(x, y) == gdal) ++colours.equal;
      }

    TGIS_GridArray cells(kHeight, TGIS_SingleArray(kWidth, -99999.0f));
    ASSERT_TRUE(grid.GetGrid(c.extent, cells)) << c.name;
    const std::string values = GdalWindow(folder, folder.File("grid.raw"), c.extent, "wg");
    // The grid was written as Float32, so its single band takes 4 bytes per cell.
    ASSERT_EQ(static_cast<int64_t>(values.size()), 4 * plane) << c.name;
    Agreement cellValues;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        if (!Covered(c.extent, x, y)) continue;
        ++cellValues.covered;
        float v;
        // The bytes sit in a string, so they are copied into a float rather than read through a
        // cast pointer, which would break the aliasing rules.
        std::memcpy(&v, values.data() + 4 * (static_cast<int64_t>(y) * kWidth + x), 4);
        // Exact equality is right because nearest neighbour picks a source value and never blends
        // two.
        if (cells[static_cast<size_t>(y)][static_cast<size_t>(x)] == v) ++cellValues.equal;
      }
    std::cout << c.name << ": colours " << colours.equal << "/" << colours.covered
              << ", grid values " << cellValues.equal << "/" << cellValues.covered << "\n";
    // Where the extent lies wholly on the layer, all 120000 cells count and at most 3600 may
    // differ.
    EXPECT_GE(colours.Share(), 0.97) << c.name;
    EXPECT_GE(cellValues.Share(), 0.97) << c.name;
  }
}
