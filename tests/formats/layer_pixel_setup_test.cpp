// Set-up of a pixel layer from what a format layer describes: the pictures are made by
// gdal_translate -of ENVI from small Netpbm files, and read by a test format layer.

#include <gtest/gtest.h>

#include <fstream>
#include <memory>

#include "formats/raster/raster_layers.h"
#include "styling/ini_accessor.h"
#include "styling/params_pixel.h"
#include "styling/params_section_pixel.h"
#include "tests/formats/pixel_test_support.h"
#include "tests/foundation/scratch_folder.h"
#include "viewer/viewer.h"

using pixel_test::EnviLayer;

namespace {

// The four kinds of picture: 24-bit colour, palette, grey and Float32 values. Gives the raw
// file's path, or empty when gdal_translate failed.
std::string MakePicture(const ScratchFolder& _folder, const std::string& _kind) {
  const bool colour = _kind == "colour";
  const std::string source = pixel_test::WriteNetpbm(_folder.File(_kind + ".pnm"), 10, 5, colour);
  const std::string raw = _folder.File(_kind + ".raw");
  // Only the float kind asks for another data type. The others keep the sample type of the Netpbm
  // source, so grey and palette start from the same kind of file and differ only by the header
  // lines appended below.
  if (!pixel_test::TranslateToEnvi(source, raw, _kind == "float" ? "-ot Float32" : "")) return {};
  // The twelve numbers are four red, green, blue triples, so entry 0 is black, 1 red, 2 green and
  // 3 blue. The palette test below relies on entries 0 and 1. The text is appended, so the header
  // has to exist already, which is why this follows the translation.
  if (_kind == "palette") {
    // The ENVI writer keeps no colour table: a classification palette is added by hand.
    std::ofstream(_folder.File("palette.hdr"), std::ios::app)
        << "classes = 4\nclass lookup = {0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255}\n";
  }
  return raw;
}

// One kind of picture with the values expected after opening it. Bands and bits vary
// independently: the palette picture counts 3 bands at 8 bits per pixel, while the grey one has 1
// band at the same depth.
struct PictureCase {
  const char* kind;
  int bands;
  int bitsPerPixel;
  bool grayScale;
  bool grid;
  const char* info;
};

class PixelLayerSetUp : public ::testing::TestWithParam<PictureCase> {};

}  // namespace

TEST_P(PixelLayerSetUp, FillsBandsBitsPagesSummaryAndInformation) {
  if (!pixel_test::HaveTool("gdal_translate")) GTEST_SKIP() << "gdal_translate is missing";
  const PictureCase& c = GetParam();
  // Declared before the layer, so it is destroyed after it and outlives the object that reads from
  // it.
  ScratchFolder folder;
  const std::string raw = MakePicture(folder, c.kind);
  ASSERT_FALSE(raw.empty());
  EnviLayer layer;
  layer.SetPath(raw);
  layer.Open();
  EXPECT_EQ(layer.BitWidth(), 10);
  EXPECT_EQ(layer.BitHeight(), 5);
  EXPECT_EQ(layer.CellWidth(), 10);
  EXPECT_EQ(layer.CellHeight(), 5);
  EXPECT_EQ(layer.BandsCount(), c.bands);
  EXPECT_EQ(layer.PagesCount(), 1);
  EXPECT_EQ(layer.CurrentPage(), 1);
  EXPECT_EQ(layer.PixelFileInfo().BitsPerPixel, c.bitsPerPixel);
  EXPECT_EQ(layer.PixelFileInfo().BandsNumber, c.bands);
  EXPECT_EQ(layer.PixelFileInfo().GrayScaleImage, c.grayScale);
  EXPECT_EQ(layer.PixelFileInfo().GridImage, c.grid);
  EXPECT_EQ(layer.IsGridImage(), c.grid);
  // Of the four kinds only the float picture is a grid, and opening it is enough to select the
  // elevation mode; pictures stay flat.
  EXPECT_EQ(layer.View3D.Mode, c.grid ? gis3DLayerTypeDem : gis3DLayerTypeOff);
  EXPECT_EQ(layer.FileInfo(), c.info);
  // No georeference: pixel units, the centre of the upper-left pixel at (0, 0), rows going down.
  EXPECT_EQ(layer.Extent().XMin, -0.5);
  // Five rows of one unit reach down from the top edge at 0.5, which gives 0.5 - 5 = -4.5.
  EXPECT_EQ(layer.Extent().YMin, -4.5);
  EXPECT_EQ(layer.Extent().XMax, 9.5);
  EXPECT_EQ(layer.Extent().YMax, 0.5);
  EXPECT_EQ(layer.ScaleX(), 1);
  EXPECT_EQ(layer.ScaleY(), -1);
}

// The generator names each case after its kind, so kinds must stay unique and hold only characters
// GoogleTest accepts in a test name.
INSTANTIATE_TEST_SUITE_P(
    Kinds, PixelLayerSetUp,
    ::testing::Values(PictureCase{"colour", 3, 24, false, false, "Generic Pixel Layer\r\n10 x 5"},
                      PictureCase{"palette", 3, 8, false, false, "Generic Pixel Layer\r\n10 x 5"},
                      PictureCase{"grey", 1, 8, true, false, "Generic Pixel Layer\r\n10 x 5"},
                      PictureCase{"float", 1, 8, false, true,
                                  "Generic Pixel-Grid Layer\r\n10 x 5"}),
    [](const auto& info) { return std::string(info.param.kind); });

TEST(PixelLayer, PaletteOfASourceOtherThan24BitsKeepsBlackFree) {
  if (!pixel_test::HaveTool("gdal_translate")) GTEST_SKIP() << "gdal_translate is missing";
  ScratchFolder folder;
  const std::string raw = MakePicture(folder, "palette");
  ASSERT_FALSE(raw.empty());
  EnviLayer layer;
  layer.SetPath(raw);
  layer.Open();
  EXPECT_EQ(layer.realBitCount, 8);
  // Entry 1 was pure red (255, 0, 0): its zero components are raised to 1.
  EXPECT_EQ(layer.bitPalette[1].Red, 255);
  EXPECT_EQ(layer.bitPalette[1].Green, 1);
  EXPECT_EQ(layer.bitPalette[1].Blue, 1);
  // Black is raised as well, so entry 0 no longer equals pure black.
  EXPECT_EQ(layer.bitPalette[0].Red, 1);
}

// Neighbouring entries differ by 255 / (colours - 1): 17 for 16 colours, 255 for 2 and 1 for 256.
// Two colours give image type 1, the larger palettes type 2.
TEST(PixelLayer, GrayPaletteSpreadsItsColoursFromBlackToWhite) {
  struct Case {
    int colours;
    int imageType;
    std::vector<int> greys;  // of the first entries
  };
  const Case cases[] = {{16, 2, {0, 17, 34, 51}}, {2, 1, {0, 255}}, {256, 2, {0, 1, 2, 3}}};
  for (const Case& c : cases) {
    EnviLayer layer;
    layer.colorsNo = c.colours;
    layer.MakeGrayPalette();
    EXPECT_EQ(layer.imageType, c.imageType) << c.colours;
    for (size_t i = 0; i < c.greys.size(); ++i) {
      EXPECT_EQ(layer.bitPalette[i].Red, c.greys[i]) << c.colours << " entry " << i;
      EXPECT_EQ(layer.bitPalette[i].Blue, c.greys[i]);
    }
    EXPECT_EQ(layer.bitPalette[c.colours - 1].Green, 255) << c.colours;
  }
  // Fewer than two colours have no greys to spread: nothing changes (no division by zero).
  for (int colours : {1, 0, -3}) {
    // A new layer for each count, so the zeros checked below are its initial values and not left
    // over from an earlier palette.
    EnviLayer layer;
    layer.colorsNo = colours;
    layer.MakeGrayPalette();
    EXPECT_EQ(layer.imageType, 0);
    EXPECT_EQ(layer.bitPalette[0].Red, 0);
  }
}

TEST(PixelLayer, CurrentPageIsWrittenOnlyOnceSetUp) {
  if (!pixel_test::HaveTool("gdal_translate")) GTEST_SKIP() << "gdal_translate is missing";
  ScratchFolder folder;
  TGIS_Ini ini(folder.File("settings.ini"));
  EnviLayer fresh;
  fresh.WriteConfigKeys(ini);
  // A layer that was never opened writes the raw text nil instead of a page number.
  EXPECT_EQ(ini.ReadRaw("CurrentPage"), "nil");
  const std::string raw = MakePicture(folder, "grey");
  ASSERT_FALSE(raw.empty());
  EnviLayer opened;
  opened.SetPath(raw);
  opened.Open();
  opened.WriteConfigKeys(ini);
  // The fallback is 0, so reading 1 proves that the key was really written.
  EXPECT_EQ(ini.ReadInteger("CurrentPage", 0), 1);
}

TEST(PixelLayer, SettingTheExtentRecomputesScalesOnlyOfAFreeLayer) {
  if (!pixel_test::HaveTool("gdal_translate")) GTEST_SKIP() << "gdal_translate is missing";
  ScratchFolder folder;
  const std::string raw = MakePicture(folder, "grey");
  ASSERT_FALSE(raw.empty());
  EnviLayer free;
  free.SetPath(raw);
  free.Open();
  free.SetExtent({0, 0, 40, 10});
  // The picture is 10 x 5 pixels, so 40 / 10 = 4 across and 10 / 5 = 2 down, negative because rows
  // run downwards.
  EXPECT_EQ(free.ScaleX(), 4);
  EXPECT_EQ(free.ScaleY(), -2);

  TGIS_Viewer viewer;
  // The viewer takes ownership and the returned pointer only borrows the layer. Open is not called
  // here, yet the scales are already set once Add returns.
  auto* held = static_cast<EnviLayer*>(viewer.Add([&] {
    auto layer = std::make_unique<EnviLayer>();
    layer->SetPath(raw);
    return layer;
  }()));
  ASSERT_EQ(held->ScaleX(), 1);
  // Locked, the viewer is not told: the setter alone keeps the scales. Unlocked, the viewer
  // recomputes the projected extent, and with it the scales.
  held->Lock();
  held->SetExtent({0, 0, 40, 10});
  EXPECT_EQ(held->ScaleX(), 1);
  EXPECT_EQ(held->ScaleY(), -1);
  held->Unlock();
  EXPECT_EQ(held->ScaleX(), 4);
  EXPECT_EQ(held->ScaleY(), -2);
  // An extent without area computes nothing.
  free.SetExtent({5, 5, 5, 5});
  // The scale is still the 4 from the 40-unit extent set earlier on this layer.
  EXPECT_EQ(free.ScaleX(), 4);
}

TEST(PixelLayer, SettingUpALayerPutsTheOtherPixelLayersOfItsViewerToSleep) {
  if (!pixel_test::HaveTool("gdal_translate")) GTEST_SKIP() << "gdal_translate is missing";
  ScratchFolder folder;
  const std::string raw = MakePicture(folder, "grey");
  ASSERT_FALSE(raw.empty());
  TGIS_Viewer viewer;
  auto add = [&](const std::string& name) {
    auto layer = std::make_unique<EnviLayer>();
    layer->SetPath(raw);
    layer->SetName(name);
    return static_cast<EnviLayer*>(viewer.Add(std::move(layer)));
  };
  EnviLayer* first = add("first");
  first->Alive();
  ASSERT_TRUE(first->HasSource());
  EnviLayer* second = add("second");
  // Adding the second layer already released the first one's source, before the second is woken
  // explicitly.
  EXPECT_FALSE(first->HasSource());
  second->Alive();
  EXPECT_TRUE(second->HasSource());
}

TEST(PixelLayer, AFreeLayerProjectsOntoItsOwnExtent) {
  if (!pixel_test::HaveTool("gdal_translate")) GTEST_SKIP() << "gdal_translate is missing";
  ScratchFolder folder;
  const std::string raw = MakePicture(folder, "colour");
  ASSERT_FALSE(raw.empty());
  // The world file must be complete before Open. The temporary stream closes at the end of this
  // statement, which flushes it.
  std::ofstream(folder.File("colour.JGW")) << "2\n0\n0\n-2\n100\n200\n";
  EnviLayer layer;
  layer.SetPath(raw);
  layer.Open();
  // The world file puts the centre of the upper-left pixel at (100, 200) with pixels of 2 units.
  // Half a pixel outwards gives the corner (99, 201); 10 columns reach 99 + 20 = 119 and 5 rows
  // reach 201 - 10 = 191.
  const TGIS_Extent expected{99, 191, 119, 201};
  EXPECT_TRUE(GisExtentsEqual(layer.ProjectedExtent(), expected));
  EXPECT_TRUE(GisExtentsEqual(layer.baseProjectedExtent, expected));
  EXPECT_EQ(layer.CellWidth(), 10);
  EXPECT_EQ(layer.CellHeight(), 5);
  EXPECT_EQ(layer.ScaleX(), 2);
  EXPECT_EQ(layer.ScaleY(), -2);
}
