// Altitude zones written from colour ramps: spacing, rounding, colours and legends of the zone
// lines, appending or replacing, and ranges or intervals that would never end.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "foundation/colour.h"
#include "styling/params_pixel.h"
#include "styling/params_section_pixel.h"
#include "styling/style_value_texts.h"
#include "tests/formats/pixel_test_support.h"

using pixel_test::PixelProbe;

namespace {

// Colours hold red in the low byte and blue in the high one, the reverse of the $RRGGBB texts in
// the zone lines.
constexpr TGIS_Color kRed = 0x0000FF;
constexpr TGIS_Color kBlue = 0xFF0000;
constexpr TGIS_Color kWhite = 0xFFFFFF;
constexpr TGIS_Color kBlack = 0;

const std::vector<std::string>& Zones(PixelProbe& _layer) {
  return _layer.GetParams().Pixel().AltitudeMapZones().Strings();
}

}  // namespace

TEST(ColourRamps, EvenZonesFromRedToBlueWithLegendsEverySoOften) {
  PixelProbe layer;
  // After the colours come minimum, middle and maximum, whether the middle is used, the zone
  // width, the legend spacing, the target section (null means the layer's own) and whether to
  // replace its zones.
  layer.GenerateRamp(kRed, 0, kBlue, 0, 0, 10, false, 2, 4, nullptr, true);
  const std::vector<std::string>& zones = Zones(layer);
  // A zone is written while its start is at or below the maximum, so starts 0, 2, 4, 6, 8 and 10
  // give six. The last one reaches 12, where the closing line of no width then sits.
  ASSERT_EQ(zones.size(), 7u);
  EXPECT_EQ(zones[0], "0,2,RED,0");
  const char* bounds[] = {"0,2,", "2,4,", "4,6,", "6,8,", "8,10,", "10,12,"};
  // Besides the first zone, legends fall on those whose upper bound is a multiple of the spacing
  // 4: 4, 8 and 12.
  const bool legend[] = {true, true, false, true, false, true};
  for (size_t i = 0; i < 6; ++i) {
    EXPECT_EQ(zones[i].rfind(bounds[i], 0), 0u) << zones[i];
    // A line of lower bound, upper bound and colour has two commas, and a legend adds a third.
    const size_t commas = static_cast<size_t>(std::count(zones[i].begin(), zones[i].end(), ','));
    EXPECT_EQ(commas, legend[i] ? 3u : 2u) << zones[i];
  }
  // Each zone is coloured at its lower value.
  EXPECT_EQ(zones[2], "4,6," + GisColorToText(GisGradientColorHSL(kRed, kBlue, 0, 10, 4)));
  EXPECT_EQ(zones[6], "12,12,BLUE,12");
}

TEST(ColourRamps, BlackToWhiteColourMapGivesTenGreyZones) {
  PixelProbe layer;
  // No width is passed, and the range is cut into ten. Unlike the ramp above, nothing runs past
  // the maximum. Greys are rounded to the nearest byte: 10% of 255 is 25.5, giving 26 or $1A, and
  // 50% gives 128, which is written by its name GRAY.
  layer.GenerateRampEx(0, 100, {{0, kBlack}, {100, kWhite}}, nullptr);
  const std::vector<std::string> expected = {"0,10,BLACK,0",   "10,20,$1A1A1A",    "20,30,$333333",
                                             "30,40,$4D4D4D",  "40,50,$666666",    "50,60,GRAY",
                                             "60,70,$999999",  "70,80,$B3B3B3",    "80,90,$CCCCCC",
                                             "90,100,$E6E6E6", "100,100,WHITE,100"};
  EXPECT_EQ(Zones(layer), expected);
}

TEST(ColourRamps, RoundingFollowsTheWidthOfTheRange) {
  struct Case {
    double min, max, interval;
    const char* first;
  };
  const Case cases[] = {
      {0, 0.05, 0.01234, "0,0.0123,"},         // below 0.1: four decimals
      {0, 0.5, 0.12345, "0,0.123,"},           // three
      {0, 5, 1.2345, "0,1.23,"},               // two
      {0, 50, 12.345, "0,12.3,"},              // one
      {0, 500, 123.45, "0,123,"},              // none
      {0, 200000, 12345.678, "0,12345.678,"},  // not rounded
  };
  for (const Case& c : cases) {
    PixelProbe layer;
    // The huge legend spacing keeps legends out of the way. Each expected text ends in a comma, so
    // "0,12.3," cannot pass for a bound of 12.34.
    layer.GenerateRamp(kRed, 0, kBlue, c.min, 0, c.max, false, c.interval, 1e9, nullptr, true);
    ASSERT_FALSE(Zones(layer).empty());
    EXPECT_EQ(Zones(layer)[0].rfind(c.first, 0), 0u) << Zones(layer)[0];
  }
}

TEST(ColourRamps, AppendingKeepsZonesAndReplacingResetsTheSection) {
  PixelProbe layer;
  TGIS_ParamsPixel& pixel = layer.GetParams().Pixel();
  pixel.AltitudeMapZones().Add("-5,0,GREEN");
  pixel.SetGridShadow(false);
  layer.GenerateRamp(kRed, 0, kBlue, 0, 0, 4, false, 2, 2, nullptr, false);
  EXPECT_EQ(Zones(layer).front(), "-5,0,GREEN");
  // The kept zone, three new ones starting at 0, 2 and 4, and the closing line make five.
  EXPECT_EQ(Zones(layer).size(), 5u);
  EXPECT_FALSE(pixel.GridShadow());

  // Into another section, replacing it: the layer's grid band and no-data come along.
  pixel.SetGridNoValue(-1);
  TGIS_ParamsSectionPixel other;
  // This entry and the switched-off shadow are there to be wiped: replacing drops the old zones
  // and puts the section's other settings back to their defaults.
  other.Pixel().AltitudeMapZones().Add("x");
  other.Pixel().SetGridShadow(false);
  layer.GenerateRamp(kRed, 0, kBlue, 0, 0, 4, false, 2, 2, &other, true);
  EXPECT_EQ(other.Pixel().AltitudeMapZones().Strings().front(), "0,2,RED,0");
  EXPECT_TRUE(other.Pixel().GridShadow());
  EXPECT_EQ(other.Pixel().GridNoValue(), -1);
  EXPECT_EQ(Zones(layer).size(), 5u) << "the layer's own section is left alone";
}

// The lower half runs while its zones start at or below the middle, so its last zone reaches
// past it; the upper half then starts again at the middle.
TEST(ColourRamps, AMiddleColourSplitsTheRamp) {
  PixelProbe layer;
  layer.GenerateRamp(kRed, 0x00FF00, kBlue, 0, 5, 10, true, 2.5, 1, nullptr, true);
  // The doubled line from 5 to 7.5 is expected: the lower half writes it as its last zone and the
  // upper half as its first. The legend spacing of 1 is below the zone width, so each line carries
  // a legend.
  const std::vector<std::string> expected = {
      "0,2.5,RED,0",
      "2.5,5," + GisColorToText(GisGradientColorHSL(kRed, 0x00FF00, 0, 5, 2.5)) + ",2.5",
      "5,7.5,LIME,5",
      "5,7.5,LIME,5",
      "7.5,10," + GisColorToText(GisGradientColorHSL(0x00FF00, kBlue, 5, 10, 7.5)) + ",7.5",
      "10,10,BLUE,10"};
  EXPECT_EQ(Zones(layer), expected);
}

TEST(ColourRamps, RequestsThatWouldNeverEndStopAfterTheClosingLine) {
  struct Case {
    double min, max, interval;
  };
  // In turn: a range of no width, a zero step, a step too small to survive rounding for a range of
  // 10, and a step that leads away from the maximum.
  const Case cases[] = {{3, 3, 1}, {0, 10, 0}, {0, 10, 0.001}, {0, 10, -1}};
  for (const Case& c : cases) {
    PixelProbe layer;
    layer.GenerateRamp(kRed, 0, kBlue, c.min, 0, c.max, false, c.interval, 1, nullptr, true);
    EXPECT_LE(Zones(layer).size(), 2u) << c.min << " " << c.max << " " << c.interval;
  }
  PixelProbe layer;
  // Both stops sit at 0, so there is no stretch to divide into zones and only the closing line
  // remains.
  layer.GenerateRampEx(0, 100, {{0, kBlack}, {0, kWhite}}, nullptr);
  EXPECT_EQ(Zones(layer), std::vector<std::string>{"0,0,BLACK,0"}) << "a hard step adds nothing";
  // The probe is used again on purpose: with an empty map the list must still hold that one line
  // and not grow.
  layer.GenerateRampEx(0, 100, {}, nullptr);
  EXPECT_EQ(Zones(layer), std::vector<std::string>{"0,0,BLACK,0"});
}
