// Pixel queries of a pixel layer: colours and values under map points (checked against
// gdallocationinfo), counts of pixels in value ranges, and runs and single values.

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "styling/params_pixel.h"
#include "styling/params_section_pixel.h"
#include "tests/formats/pixel_test_support.h"
#include "tests/foundation/scratch_folder.h"
#include "tests/support/c_numeric_locale.h"
#include "tests/support/sweep_seed.h"
#include "viewer/viewer.h"

using pixel_test::EnviLayer;
using pixel_test::MemoryLayer;

namespace {

template <typename Layer>
Layer& Held(TGIS_Viewer& _viewer, std::unique_ptr<Layer> _layer) {
  return *static_cast<Layer*>(_viewer.Add(std::move(_layer)));
}

// Two by two colour pixels, placed in pixel units: the centre of the upper-left one at (0, 0).
std::unique_ptr<MemoryLayer> Quad() {
  return std::make_unique<MemoryLayer>(
      2, 2, 24,
      std::vector<std::vector<uint8_t>>{{0, 128, 255, 255, 10, 20}, {255, 255, 255, 30, 0, 255}});
}

}  // namespace

TEST(PixelQueries, LocateGivesNativeBytesAndTheDisplayedColour) {
  TGIS_Viewer viewer;
  MemoryLayer& layer = Held(viewer, Quad());
  struct Case {
    TGIS_Point at;
    bool hit;
    std::vector<double> natives;
    TGIS_PixelBGR shown;
  };
  const Case cases[] = {
      {{0, 0}, true, {0, 128, 255}, {1, 128, 255}},
      {{-0.5, 0.5}, true, {0, 128, 255}, {1, 128, 255}},  // north-west corner
      {{1.2, -1.2}, true, {30, 0, 255}, {30, 1, 255}},
      {{1.5, 0}, false, {}, {}},   // eastern edge
      {{0, -1.5}, false, {}, {}},  // southern edge
      {{-0.6, 0}, false, {}, {}},
  };
  for (const Case& c : cases) {
    TGIS_PixelBGR shown{};
    TGIS_DoubleArray natives;
    bool transparent = true;
    ASSERT_EQ(layer.Locate(c.at, shown, natives, transparent), c.hit) << c.at.X << " " << c.at.Y;
    if (!c.hit) continue;
    EXPECT_EQ(natives, c.natives);
    EXPECT_EQ(shown, c.shown);
    EXPECT_FALSE(transparent);
  }
  // Grey scale changes the colour shown, not the values; a transparent zone is reported.
  layer.GetParams().Pixel().SetGrayScale(true);
  layer.GetParams().Pixel().TransparentZones().Add("$FFFFFF,$FFFFFF");
  layer.PrepareBands();
  TGIS_PixelBGR shown{};
  TGIS_DoubleArray natives;
  bool transparent = true;
  ASSERT_TRUE(layer.Locate({0, 0}, shown, natives, transparent));
  EXPECT_EQ(natives, (std::vector<double>{0, 128, 255}));
  EXPECT_EQ(shown.R, shown.G);
  EXPECT_EQ(shown.G, shown.B);
  EXPECT_FALSE(transparent);
  layer.GetParams().Pixel().SetGrayScale(false);
  layer.PrepareBands();
  ASSERT_TRUE(layer.Locate({0, -1}, shown, natives, transparent));
  EXPECT_TRUE(transparent);
}

TEST(PixelQueries, LocateFollowsATurnTooSmallToDraw) {
  // Ten by ten values (row * 10 + column), the upper-left corner at (0, 0), a pixel a unit: the
  // x rotation term moves the bottom corners 5e-5 pixel east, which the drawing leaves out, but
  // a point that close to an edge is on one side of it.
  TGIS_Viewer viewer;
  auto grid = std::make_unique<MemoryLayer>(10, 10, 24);
  for (int r = 0; r < 10; ++r) {
    grid->impGrid.emplace_back();
    for (int c = 0; c < 10; ++c) grid->impGrid.back().push_back(static_cast<float>(10 * r + c));
  }
  grid->FIsGridImage = grid->FIsNativeGridImage = true;
  MemoryLayer& layer = Held(viewer, std::move(grid));
  constexpr double b = 5e-6;
  layer.SetWorld(1, 0, b, -1, 0.5, -0.5);
  layer.SetUp();
  layer.RecalcProjectedExtent();
  ASSERT_EQ(layer.Extent().XMax, 10);
  ASSERT_FALSE(layer.BaseRotation());
  // Picture edge coordinates (u across, v down) on the map.
  const auto at = [&](double _u, double _v) { return TGIS_Point{_u + b * (_v - 0.5), -_v}; };
  const struct {
    TGIS_Point at;
    double value;  // -1: none
  } cases[] = {
      {at(10 - 1e-5, 5.5), 59},  // east of the drawn edge, inside the picture
      {at(10 + 1e-5, 0.2), -1},  // west of the drawn edge, outside the picture
      {at(1e-5, 9.9), 90},
      {at(-1e-5, 9.9), -1},
  };
  for (const auto& c : cases) {
    TGIS_PixelBGR shown{};
    TGIS_DoubleArray natives;
    bool transparent = false;
    ASSERT_EQ(layer.Locate(c.at, shown, natives, transparent), c.value >= 0)
        << c.at.X << " " << c.at.Y;
    if (c.value >= 0) EXPECT_EQ(natives, (std::vector<double>{c.value}));
  }
}

TEST(PixelQueries, LocateOnAGridGivesItsValueAndRampColour) {
  TGIS_Viewer viewer;
  auto grid = std::make_unique<MemoryLayer>(2, 1, 24);
  grid->impGrid = {{4, 8}};
  grid->FIsGridImage = grid->FIsNativeGridImage = true;
  grid->FMinZ = 0;
  grid->FMaxZ = 8;
  MemoryLayer& layer = Held(viewer, std::move(grid));
  TGIS_PixelBGR shown{};
  TGIS_DoubleArray natives;
  bool transparent = true;
  ASSERT_TRUE(layer.Locate({1, 0}, shown, natives, transparent));
  EXPECT_EQ(natives, (std::vector<double>{8}));
  EXPECT_EQ(shown, TGIS_PixelBGR::FromRasterRGB(layer.GetColorRamp(8)));
  EXPECT_EQ(layer.ReadGridValue(0, 0), 4);
  EXPECT_EQ(layer.ReadGridValue(0, 2), -99999);
  EXPECT_EQ(layer.ReadGridValue(-1, 0), -99999);
  layer.WriteGridValue(0, 1, 6.5f);
  layer.WriteGridValue(0, 2, 1);
  layer.WriteGridValue(1, 0, 1);
  EXPECT_EQ(layer.ReadGridValue(0, 1), 6.5f);
  TGIS_SingleArray values(2);
  EXPECT_EQ(layer.ReadGridLine(values, 0, 0, 2), 2);
  EXPECT_EQ(values, (TGIS_SingleArray{4, 6.5f}));
}

TEST(PixelQueries, CountPixelsWithinBounds) {
  TGIS_Viewer viewer;
  MemoryLayer& layer = Held(viewer, Quad());
  const TGIS_Extent all = layer.Extent();
  EXPECT_EQ(layer.CountPixels({0, 0, 0}, {255, 255, 255}, all), 4);
  EXPECT_EQ(layer.CountPixels({255, 0, 0}, {255, 255, 255}, all), 2);
  EXPECT_EQ(layer.CountPixels({0, 100, 0}, {255, 255, 255}, all), 2);
  // Part of the extent, a sample at half zoom, and what cannot be counted.
  EXPECT_EQ(layer.CountPixels({0, 0, 0}, {255, 255, 255}, {0.6, -0.4, 1.4, 0.4}), 1);
  EXPECT_EQ(layer.CountPixels({0, 0, 0}, {255, 255, 255}, all, 0.5), 1);
  EXPECT_EQ(layer.CountPixels({0, 0, 0}, {255, 255, 255}, {10, 10, 20, 20}), 0);
  EXPECT_EQ(layer.CountPixels({0}, {255}, all), 0);
}

TEST(PixelQueries, CountPixelsCountsThePictureNotTheProjectedCellGrid) {
  // A geographic grid far north in a Mercator: the projected extent is nearly twice as high,
  // so the layer's cells and scales for the viewer differ from the picture's own.
  TGIS_Viewer viewer;
  viewer.SetCSByEPSG(3395);
  auto grid = std::make_unique<pixel_test::PixelProbe>();
  grid->Build("", {0, 60, 10, 65}, 100, 50, true, 0);
  for (TGIS_SingleArray& row : grid->impGrid) row.assign(row.size(), 5);
  grid->SetCSByEPSG(4326);
  pixel_test::PixelProbe& layer = Held(viewer, std::move(grid));
  layer.RecalcProjectedExtent();
  ASSERT_NE(layer.CellWidth(), 100);
  EXPECT_EQ(layer.CountPixels({0}, {10}, layer.Extent()), 5000);
  EXPECT_EQ(layer.CountPixels({0}, {10}, {0.05, 60, 4.95, 65}), 2500);
}

TEST(PixelQueries, ColourRunsStayInsideThePicture) {
  TGIS_Viewer viewer;
  MemoryLayer& layer = Held(viewer, Quad());
  std::vector<uint8_t> run;
  EXPECT_EQ(layer.ReadRGBLine(run, 1, 0, 2), 2);
  EXPECT_EQ(run, (std::vector<uint8_t>{255, 255, 255, 30, 0, 255}));
  EXPECT_EQ(layer.ReadRGBLine(run, 0, 1, 2), 0);  // one past the width
  EXPECT_EQ(layer.ReadRGBLine(run, 2, 0, 1), 0);
  EXPECT_EQ(layer.ReadRGBLine(run, 0, -1, 1), 0);
  EXPECT_EQ(layer.ReadRGBLine(run, 0, 0, 0), 0);
}

// Locate at random points of georeferenced pictures gives the values gdallocationinfo gives.
TEST(PixelQueries, LocateAgreesWithGdallocationinfo) {
  if (!pixel_test::HaveTool("gdal_translate") || !pixel_test::HaveTool("gdallocationinfo"))
    GTEST_SKIP() << "gdal-bin is missing";
  // The points go to gdallocationinfo with a decimal point under any locale.
  test_support::CNumericLocale cNumbers;
  ScratchFolder folder;
  const int width = 13, height = 9;
  const std::string colour = pixel_test::WriteNetpbm(folder.File("c.ppm"), width, height, true);
  const std::string grey = pixel_test::WriteNetpbm(folder.File("g.pgm"), width, height, false);
  const std::string georeference = "-a_ullr 1000 2000 1130 1910";
  ASSERT_TRUE(pixel_test::TranslateToEnvi(colour, folder.File("colour.raw"), georeference));
  ASSERT_TRUE(
      pixel_test::TranslateToEnvi(grey, folder.File("grid.raw"), georeference + " -ot Float32"));
  for (const char* name : {"colour", "grid"})
    std::ofstream(folder.File(std::string(name) + ".JGW")) << "10\n0\n0\n-10\n1005\n1995\n";

  std::mt19937 random(SweepSeed());
  std::uniform_real_distribution<double> x(1000, 1130), y(1910, 2000);
  std::vector<TGIS_Point> points;
  std::string input;
  for (int i = 0; i < 40; ++i) {
    // Away from pixel borders, where a last bit may decide between two pixels.
    TGIS_Point p{x(random), y(random)};
    const double fx = std::fmod(p.X, 10), fy = std::fmod(p.Y, 10);
    if (fx < 0.01 || fx > 9.99 || fy < 0.01 || fy > 9.99) continue;
    points.push_back(p);
    input += std::to_string(p.X) + " " + std::to_string(p.Y) + "\n";
  }
  std::ofstream(folder.File("points.txt")) << input;

  TGIS_Viewer viewer;
  for (const std::string name : {"colour", "grid"}) {
    auto created = std::make_unique<EnviLayer>();
    created->SetPath(folder.File(name + ".raw"));
    EnviLayer& layer = Held(viewer, std::move(created));
    ASSERT_EQ(layer.ScaleX(), 10);
    std::istringstream answers(pixel_test::Output(
        "gdallocationinfo -valonly -geoloc " + pixel_test::Quoted(folder.File(name + ".raw")) +
        " < " + pixel_test::Quoted(folder.File("points.txt"))));
    const int bands = name == "colour" ? 3 : 1;
    for (const TGIS_Point& p : points) {
      std::vector<double> expected(static_cast<size_t>(bands));
      for (double& v : expected) ASSERT_TRUE(answers >> v) << name;
      // gdal lists red first; the layer's native values of a colour pixel start with blue.
      if (bands == 3) std::swap(expected[0], expected[2]);
      TGIS_PixelBGR shown{};
      TGIS_DoubleArray natives;
      bool transparent = false;
      std::ostringstream where;
      where.precision(17);
      where << name << " " << p.X << " " << p.Y;
      ASSERT_TRUE(layer.Locate(p, shown, natives, transparent)) << where.str();
      EXPECT_EQ(natives, expected) << where.str();
    }
  }
}
