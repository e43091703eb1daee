/*
 * Covers the raster side of styling: how pixel setters correct their input and count changes, and
 * how zone lists and later sections pass through text. Pixel parameters live in a section, which
 * lives in a list, so one accepted write raises the serial of the pixel object and of the list.
 * Loading fills section 0 first, and later sections start from its values. Saving must therefore
 * compare with section 0 and not with the built-in defaults.
 */
#include "styling/params_pixel.h"

#include <gtest/gtest.h>

#include <cmath>

#include "styling/params_list.h"
#include "styling/params_section_pixel.h"

namespace {

struct RasterLayer {
  TGIS_ParamsSection* current = nullptr;
  TGIS_ParamsList list{&current};
  RasterLayer() { list.SetUp(std::make_unique<TGIS_ParamsSectionPixel>()); }
  TGIS_ParamsPixel& Pixel(int32_t _index) {
    // The cast holds because SetUp is given a pixel section, and the sections added on loading are
    // of that kind too.
    return static_cast<TGIS_ParamsSectionPixel&>(list.getItem(_index)).Pixel();
  }
};

}  // namespace

TEST(ParamsPixel, SettersNormaliseAndCountByTheGivenValue) {
  RasterLayer layer;
  TGIS_ParamsPixel& pixel = layer.Pixel(0);
  EXPECT_EQ(pixel.GridNoValue(), -99999);
  EXPECT_TRUE(pixel.GridShadow());

  // `touches` is the number of changes one call has to count. The steps share one pixel object, so
  // their order matters.
  struct Step {
    void (TGIS_ParamsPixel::*set)(int32_t);
    int32_t (TGIS_ParamsPixel::*get)() const;
    int32_t given;
    int32_t stored;
    int32_t touches;
  } steps[] = {
      {&TGIS_ParamsPixel::SetRedBand, &TGIS_ParamsPixel::RedBand, -5, -1, 1},
      {&TGIS_ParamsPixel::SetRedBand, &TGIS_ParamsPixel::RedBand, -1, -1, 0},
      {&TGIS_ParamsPixel::SetRed, &TGIS_ParamsPixel::Red, 150, 100, 1},
      {&TGIS_ParamsPixel::SetRed, &TGIS_ParamsPixel::Red, 150, 100, 1},
      {&TGIS_ParamsPixel::SetRed, &TGIS_ParamsPixel::Red, 100, 100, 0},
      {&TGIS_ParamsPixel::SetContrast, &TGIS_ParamsPixel::Contrast, -250, -100, 1},
      {&TGIS_ParamsPixel::SetPage, &TGIS_ParamsPixel::Page, -3, 0, 1},
  };
  // The given value is compared with the stored one before it is corrected. Setting 150 stores 100
  // and counts each time, as 150 never equals 100; setting 100 afterwards counts nothing. Likewise
  // -5 is stored as -1, after which -1 is no change.
  for (const Step& step : steps) {
    const int32_t before = pixel.Serial();
    const int32_t sectionBefore = layer.list.Serial();
    (pixel.*step.set)(step.given);
    EXPECT_EQ((pixel.*step.get)(), step.stored) << step.given;
    // The object and its section each count the change.
    EXPECT_EQ(pixel.Serial() - before, step.touches) << step.given;
    EXPECT_EQ(layer.list.Serial() - sectionBefore, step.touches) << step.given;
  }
  const int32_t before = pixel.Serial();
  pixel.SetGridNoValue(std::nan(""));
  pixel.SetGridNoValue(std::nan(""));
  pixel.TransparentZones().Add("0 10 $FFFFFF");
  // The three counts are the two NaN writes, neither equal to what is held, and the added zone,
  // which reports to its owner.
  EXPECT_EQ(pixel.Serial(), before + 3);
}

TEST(ParamsPixel, ZonesAndLaterSectionsRoundTrip) {
  RasterLayer layer;
  // Zones are read from number 1 up to the first gap: zone 4 is lost because there is no zone 3,
  // and the gray map list stays empty because it has no zone 1. The contrast of 250 is cut to 100.
  std::vector<std::string> text = {"[Halvorix Layer]",         "Pixel.TransparentZone1=a",
                                   "Pixel.TransparentZone2=b", "Pixel.TransparentZone4=d",
                                   "Pixel.GrayMapZone2=x",     "Pixel.Contrast=250",
                                   "Pixel.GridNoValue=-9999",  "",
                                   "[Halvorix Layer 1]",       "Pixel.GridShadow=NO"};
  layer.list.LoadFromStrings(text);
  ASSERT_EQ(layer.list.Count(), 2);
  EXPECT_EQ(layer.Pixel(0).TransparentZones().Strings(), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(layer.Pixel(0).GrayMapZones().Count(), 0);
  EXPECT_EQ(layer.Pixel(0).Contrast(), 100);
  EXPECT_EQ(layer.Pixel(1).Contrast(), 100);  // later sections start from section 0
  EXPECT_FALSE(layer.Pixel(1).GridShadow());

  layer.Pixel(1).SetContrast(0);  // the built-in default, but not section 0's value
  std::vector<std::string> saved;
  layer.list.SaveToStrings(saved);
  RasterLayer loaded;
  loaded.list.LoadFromStrings(saved);
  // Had the key been left out as a default, section 1 would have started from section 0 and read
  // 100.
  EXPECT_EQ(loaded.Pixel(1).Contrast(), 0);
  // Section 1 gets both zones although it was never given any itself.
  EXPECT_EQ(loaded.Pixel(1).TransparentZones().Count(), 2);

  loaded.list.ClearAndSetDefaults();
  EXPECT_EQ(loaded.Pixel(0).Contrast(), 0);
  EXPECT_EQ(loaded.Pixel(0).TransparentZones().Count(), 0);
  EXPECT_EQ(loaded.Pixel(0).GridNoValue(), -9999);  // the data's no-data value stays
}
