// Band mapping, colour corrections, transparency tables and zones of a pixel layer, seen through
// the rows it delivers and the colours it maps.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/colour.h"
#include "styling/params_pixel.h"
#include "styling/params_section_pixel.h"
#include "tests/formats/pixel_test_support.h"
#include "viewer/viewer.h"

using pixel_test::MemoryLayer;

namespace {

// A 24-bit picture of one row whose pixels are the given greys, served as raw rows.
std::unique_ptr<MemoryLayer> GreyRow(const std::vector<uint8_t>& _greys) {
  std::vector<uint8_t> row;
  // Equal bytes in all three channels keep the input independent of channel order, so a difference
  // between red and blue in the output comes from the settings alone.
  for (uint8_t g : _greys) row.insert(row.end(), {g, g, g});
  return std::make_unique<MemoryLayer>(static_cast<int32_t>(_greys.size()), 1, 24,
                                       std::vector<std::vector<uint8_t>>{row});
}

MemoryLayer& Held(TGIS_Viewer& _viewer, std::unique_ptr<MemoryLayer> _layer) {
  // The viewer takes ownership, so the reference is good only while the viewer lives. Tests
  // declare the viewer first for that reason.
  return *static_cast<MemoryLayer*>(_viewer.Add(std::move(_layer)));
}

// The row as drawing reads it: through the band reader into a band buffer.
std::vector<TGIS_PixelBGR> DrawnRow(MemoryLayer& _layer) {
  // Settings are turned into lookup tables here, so this has to run after the last change of a
  // parameter and before the row is read.
  _layer.PrepareBands();
  const int32_t width = _layer.BitWidth();
  TGIS_PixelBuffer band(width, 1);
  // The window's bounds are inclusive, hence width - 1 for the last column.
  _layer.ReadBand(band, {0, 0, width - 1, 0}, 1, width);
  std::vector<TGIS_PixelBGR> pixels;
  for (int32_t x = 0; x < width; ++x) pixels.push_back(band.Pixel(x, 0));
  return pixels;
}

// The grid is a single row of two cells holding the minimum and the maximum. Flags and value range
// are set by hand because no file is opened that would supply them.
std::unique_ptr<MemoryLayer> GridLayer(float _min, float _max) {
  auto layer = std::make_unique<MemoryLayer>(2, 1, 24);
  layer->impGrid = {{_min, _max}};
  layer->FIsGridImage = true;
  layer->FIsNativeGridImage = true;
  layer->FMinZ = _min;
  layer->FMaxZ = _max;
  return layer;
}

}  // namespace

TEST(PixelBands, CorrectionsOfDrawnRows) {
  struct Case {
    const char* name;
    std::function<void(TGIS_ParamsPixel&)> set;
    std::vector<uint8_t> greys;
    std::vector<uint8_t> red;   // expected red bytes
    std::vector<uint8_t> blue;  // expected blue bytes
  };
  // Percentages act on the full byte range. Brightness 20 adds 51, so 50 becomes 101 and 250 stops
  // at 255. Contrast 50 stretches the distance from 128 by half: 50 gives 128 - 78 * 1.5 = 11, and
  // 1 would fall below zero but comes out as 1. The red zone takes its bounds in either order, so
  // 50 maps to 0, shown as 1, 75 to the middle and 100 to 255, while 49 and 101 stay as they are.
  // A band switched off gives a true 0, not 1.
  const Case cases[] = {
      // Source zeros are lifted to 1 before anything else.
      {"none", [](TGIS_ParamsPixel&) {}, {0, 50, 200, 250}, {1, 50, 200, 250}, {1, 50, 200, 250}},
      {"brightness 20",
       [](TGIS_ParamsPixel& _p) { _p.SetBrightness(20); },
       {0, 50, 200, 250},
       {52, 101, 251, 255},
       {52, 101, 251, 255}},
      {"contrast 50",
       [](TGIS_ParamsPixel& _p) { _p.SetContrast(50); },
       {0, 50, 200, 250},
       {1, 11, 236, 255},
       {1, 11, 236, 255}},
      {"inversion",
       [](TGIS_ParamsPixel& _p) { _p.SetInversion(true); },
       {0, 50, 200, 250},
       {254, 205, 55, 5},
       {254, 205, 55, 5}},
      {"red 50",
       [](TGIS_ParamsPixel& _p) { _p.SetRed(50); },
       {0, 50, 200, 250},
       {128, 177, 255, 255},
       {1, 50, 200, 250}},
      {"red map zone",
       [](TGIS_ParamsPixel& _p) { _p.RedMapZones().Add("100,50,0,255"); },
       {49, 50, 75, 100, 101},
       {49, 1, 128, 255, 101},
       {49, 50, 75, 100, 101}},
      {"blue map zone of two values is skipped",
       [](TGIS_ParamsPixel& _p) { _p.BlueMapZones().Add("10,20"); },
       {15},
       {15},
       {15}},
      {"inversion then zone",
       [](TGIS_ParamsPixel& _p) {
         // Inversion is applied before the zone: 9 becomes 246, which red shows unchanged and blue
         // then sends through its zone.
         _p.SetInversion(true);
         // With three numbers the whole range gets one output value instead of a slope between
         // two.
         _p.BlueMapZones().Add("0,255,7");
       },
       {9},
       {246},
       {7}},
      {"blue band off", [](TGIS_ParamsPixel& _p) { _p.SetBlueBand(-1); }, {9, 90}, {9, 90}, {0, 0}},
  };
  for (const Case& c : cases) {
    // A new viewer and layer for each case keep one case's corrections out of the next.
    TGIS_Viewer viewer;
    MemoryLayer& layer = Held(viewer, GreyRow(c.greys));
    // The settings change after the layer has joined the viewer, so DrawnRow must pick them up by
    // preparing the bands again.
    c.set(layer.GetParams().Pixel());
    const std::vector<TGIS_PixelBGR> row = DrawnRow(layer);
    ASSERT_EQ(row.size(), c.red.size()) << c.name;
    for (size_t i = 0; i < row.size(); ++i) {
      EXPECT_EQ(row[i].R, c.red[i]) << c.name << " pixel " << i;
      EXPECT_EQ(row[i].B, c.blue[i]) << c.name << " pixel " << i;
    }
  }
}

TEST(PixelBands, ChosenBandsFeedTheirChannels) {
  TGIS_Viewer viewer;
  auto layer =
      std::make_unique<MemoryLayer>(1, 1, 24, std::vector<std::vector<uint8_t>>{{10, 20, 30}});
  MemoryLayer& held = Held(viewer, std::move(layer));
  TGIS_ParamsPixel& pixel = held.GetParams().Pixel();
  // Band 1 is red (30), band 3 blue (10): show blue as red and red as blue.
  pixel.SetRedBand(3);
  pixel.SetBlueBand(1);
  // The braces list blue, green, red. Blue now shows the source's red 30 and red shows its blue
  // 10.
  EXPECT_EQ(DrawnRow(held)[0], (TGIS_PixelBGR{30, 20, 10}));
  // A band the picture does not have shows the channel's own.
  pixel.SetRedBand(7);
  // Red falls back to its own 30, while blue still reads band 1 from the earlier setting, so both
  // ends show 30.
  EXPECT_EQ(DrawnRow(held)[0], (TGIS_PixelBGR{30, 20, 30}));
}

TEST(PixelBands, WithoutColourBandsBlackBecomesTheColourKey) {
  TGIS_Viewer viewer;
  MemoryLayer& layer = Held(viewer, GreyRow({5}));
  TGIS_ParamsPixel& pixel = layer.GetParams().Pixel();
  pixel.SetRedBand(-1);
  pixel.SetGreenBand(-1);
  pixel.SetBlueBand(-1);
  layer.PrepareBands();
  // The key is an opaque black. Only exact black matches it: a pixel of 1, 1, 1 stays visible.
  EXPECT_EQ(layer.internalTransparentColor.Reserved, 255);
  EXPECT_EQ(layer.internalTransparentColor.Red, 0);
  EXPECT_TRUE(layer.makeTransparent);
  EXPECT_TRUE(layer.IsTransparent({0, 0, 0}));
  EXPECT_FALSE(layer.IsTransparent({1, 1, 1}));
  // Every output byte would take the first band, the red byte of a pixel.
  EXPECT_EQ(layer.bandsIdxReMapArray[0], 2);
  EXPECT_EQ(layer.bandsIdxReMapArray[1], 2);
  EXPECT_EQ(layer.bandsIdxReMapArray[2], 2);
}

// A zone is a range per channel with both ends included. $101010 is 16 in each channel, so 16 is
// hidden and 17 shown; $202020 to $404040 hides 32 to 64.
TEST(PixelBands, TransparentZonesMarkTheirRanges) {
  TGIS_Viewer viewer;
  MemoryLayer& layer = Held(viewer, GreyRow({5}));
  TGIS_ParamsPixel& pixel = layer.GetParams().Pixel();
  pixel.TransparentZones().Add("0,$101010");
  pixel.TransparentZones().Add("$202020,$404040");
  layer.PrepareBands();
  ASSERT_TRUE(layer.makeTransparent);
  struct Case {
    uint8_t grey;
    bool hidden;
  };
  for (const Case c : {Case{0, true}, Case{1, true}, Case{16, true}, Case{17, false},
                       Case{31, false}, Case{32, true}, Case{64, true}, Case{65, false}})
    EXPECT_EQ(layer.IsTransparent({c.grey, c.grey, c.grey}), c.hidden) << int{c.grey};
  // One zone is one bit: a pixel whose channels lie in different zones is shown.
  EXPECT_FALSE(layer.IsTransparent({10, 40, 10}));
  // Drawn rows: zeros lifted to 1 fall into the first zone as well.
  pixel.TransparentZones().Clear();
  pixel.TransparentZones().Add("$202020,$404040");
  // The tables must be rebuilt after the list changes. Black was hidden by the first zone and has
  // to show again once only the second is left.
  layer.PrepareBands();
  EXPECT_FALSE(layer.IsTransparent({0, 0, 0}));
}

TEST(PixelBands, FullRGBZonesInEitherOrderAndReplacedCleanly) {
  TGIS_Viewer viewer;
  // Bytes are stored blue first, so the first pixel is $FF1010, a red with a little green and
  // blue, and the second a dark grey that the first three zones must not touch.
  std::vector<uint8_t> row = {16, 16, 255, 16, 16, 16};
  MemoryLayer& layer =
      Held(viewer, std::make_unique<MemoryLayer>(2, 1, 24, std::vector<std::vector<uint8_t>>{row}));
  TGIS_ParamsPixel& pixel = layer.GetParams().Pixel();
  struct Case {
    const char* zone;
    TGIS_PixelBGR mapped;
  };
  // Numbers follow the order word; names and R:G:B texts are colours.
  for (const Case& c : {Case{"$FF1010,$FF1010,$10FF10", {16, 255, 16}},
                        Case{"$1010FF,$1010FF,$10FF10,BGR", {16, 255, 16}},
                        Case{"RED,255:16:16,LIME", {0, 255, 0}}}) {
    // A zone reads as from, to and new colour. In the last case RED is 255:0:0, so the range up to
    // 255:16:16 takes in the first pixel although neither end is equal to both its bounds.
    pixel.FullRGBMapZones().Assign({c.zone});
    const std::vector<TGIS_PixelBGR> drawn = DrawnRow(layer);
    EXPECT_EQ(drawn[0], c.mapped) << c.zone;
    EXPECT_EQ(drawn[1], (TGIS_PixelBGR{16, 16, 16})) << c.zone;
  }
  // Another zone leaves nothing of the old one behind.
  pixel.FullRGBMapZones().Assign({"$101010,$101010,$FFFFFF"});
  const std::vector<TGIS_PixelBGR> drawn = DrawnRow(layer);
  // The red pixel keeps its own colour again. Had the former mapping survived in the tables, it
  // would still come out green.
  EXPECT_EQ(drawn[0], (TGIS_PixelBGR{16, 16, 255}));
  EXPECT_EQ(drawn[1], (TGIS_PixelBGR{255, 255, 255}));
}

TEST(PixelBands, GreyScaleWithAGreyMapZoneGivesItsRangeOneColour) {
  TGIS_Viewer viewer;
  MemoryLayer& layer = Held(viewer, GreyRow({100, 250}));
  TGIS_ParamsPixel& pixel = layer.GetParams().Pixel();
  pixel.SetGrayScale(true);
  pixel.GrayMapZones().Add("1,200,$FF8000");
  const std::vector<TGIS_PixelBGR> drawn = DrawnRow(layer);
  // Grey 100 lies between 1 and 200 and takes the zone's colour $FF8000, written here blue first.
  EXPECT_EQ(drawn[0], (TGIS_PixelBGR{0x00, 0x80, 0xFF}));
  // Grey 250 weighs 87 + 112 + 50 = 249, outside the zone: it stays grey.
  EXPECT_EQ(drawn[1], (TGIS_PixelBGR{249, 249, 249}));
}

TEST(PixelBands, AltitudeZonesAndTheGreyRampColourGridValues) {
  TGIS_Viewer viewer;
  MemoryLayer& layer = Held(viewer, GridLayer(0, 100));
  TGIS_ParamsSectionPixel& params = layer.GetParams();
  // Without zones: a grey whose lightness follows the value.
  double h = 0, s = 0, l = 0;
  GisColorToHSL(layer.MapGridValue(params, 50), h, s, l);
  // Lightness is 0.2 at the bottom of the range and 0.6 halfway up. The tolerance is half a step
  // of one colour byte, because the lightness is worked back from a colour of 8 bits per channel.
  EXPECT_NEAR(l, 0.6, 0.5 / 255);
  GisColorToHSL(layer.MapGridValue(params, 0), h, s, l);
  EXPECT_NEAR(l, 0.2, 0.5 / 255);

  params.Pixel().AltitudeMapZones().Add("0,100,RED");
  params.Pixel().AltitudeMapZones().Add("100,200,BLUE");
  // The zone texts were added after the first lookups, so they have to be read in before values
  // are mapped through them.
  layer.PrepareBands();
  struct Case {
    float value;
    TGIS_Color colour;
  };
  // Colours are numbers with red in the low byte. 100 belongs to both zones and the first one
  // wins. Values outside all zones take the nearest one: -5 gets red and 250 gets blue.
  for (const Case c : {Case{100, 0x0000FF}, Case{250, 0xFF0000}, Case{-5, 0x0000FF},
                       Case{150, 0xFF0000}, Case{0, 0x0000FF}})
    EXPECT_EQ(layer.MapGridValue(params, c.value), c.colour) << c.value;
}

TEST(PixelBands, AFlatGridWithoutZonesHasOnlyTheNoDataColour) {
  TGIS_Viewer viewer;
  MemoryLayer& layer = Held(viewer, GridLayer(7, 7));
  // With minimum and maximum both 7 the ramp has no width, and placing a value on it would mean
  // dividing by zero. Values inside and outside the range therefore get the same answer.
  EXPECT_EQ(layer.GetColorRamp(7), layer.colorNoData);
  EXPECT_EQ(layer.GetColorRamp(-3), layer.colorNoData);
}

TEST(PixelBands, HostileZoneTextsFallBackAndNeverFail) {
  const std::string huge(1 << 16, '7');
  const std::vector<std::string> texts = {"junk",
                                          huge + "," + huge,
                                          ",,,,",
                                          "NaN,NaN,RED",
                                          "nan,inf,BLUE",
                                          "200,100,RED" /* inverted */,
                                          "5",
                                          "",
                                          "1e400,2,RED",
                                          "\"a,b\",c",
                                          std::string(5000, ','),
                                          "-1e38,1e38"};
  TGIS_Viewer viewer;
  MemoryLayer& grid = Held(viewer, GridLayer(0, 100));
  MemoryLayer& picture = Held(viewer, GreyRow({0, 50, 200}));
  for (MemoryLayer* layer : {&grid, &picture}) {
    TGIS_ParamsPixel& pixel = layer->GetParams().Pixel();
    // Every list gets all the texts, including ones meant for another kind of zone, so each parser
    // meets wrong counts, wrong types and overlong input.
    for (styling::ZoneList* list :
         {&pixel.TransparentZones(), &pixel.GrayMapZones(), &pixel.RedMapZones(),
          &pixel.GreenMapZones(), &pixel.BlueMapZones(), &pixel.FullRGBMapZones(),
          &pixel.AltitudeMapZones()})
      list->Assign(texts);
    // Grey scale is on for the grid only, so drawing is tried both with it and without it.
    pixel.SetGrayScale(layer == &grid);
    // No colours are checked, as the point is that drawing finishes without throwing.
    EXPECT_EQ(DrawnRow(*layer).size(), static_cast<size_t>(layer->BitWidth()));
  }
  // Altitude zones read as far as they go: an unreadable or non-finite number ends the line.
  grid.PrepareBands();
  // Unreadable lines still yield an entry, so an index here is the same as in the list of texts.
  // The stop also guards the indexing below.
  ASSERT_EQ(grid.altitudeZones.size(), texts.size());
  EXPECT_EQ(grid.altitudeZones[0].MinVal, -3.4e38);
  EXPECT_EQ(grid.altitudeZones[3].MinVal, -3.4e38);
  // Inverted bounds are kept as written, not swapped, unlike those of the red map zone above.
  EXPECT_EQ(grid.altitudeZones[5].MinVal, 200);
  EXPECT_NEAR(grid.altitudeZones[5].MaxVal, 100, 1e-9);
  EXPECT_EQ(grid.altitudeZones[5].RGB, 0x0000FFu);
  EXPECT_EQ(grid.altitudeZones[6].MinVal, 5);
  // The line "5" ends after its minimum, so the maximum keeps its widest default.
  EXPECT_EQ(grid.altitudeZones[6].MaxVal, 3.4e38);
}
