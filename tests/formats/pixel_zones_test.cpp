// Zone texts of the pixel parameters: the readers of colour lists, map zones and full-RGB zones,
// and the channel ramp and shift they feed.

#include "formats/raster/pixel_zones.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "foundation/pixel_buffer.h"

TEST(PixelZones, FullRGBZoneReadsNumbersInItsOrderAndColoursAsColours) {
  struct Case {
    const char* text;
    int32_t count;
    bool rgb;
    std::array<uint32_t, 3> values;  // raster colours, $RRGGBB
  };
  // With BGR the outer bytes of a plain number trade places, so $1010FF reads back as 0xFF1010;
  // without an order word the number is taken as RGB.
  const Case cases[] = {
      {"$FF1010,$FF1010,$10FF10", 3, true, {0xFF1010, 0xFF1010, 0x10FF10}},
      {"$1010FF,$1010FF,$10FF10,BGR", 3, false, {0xFF1010, 0xFF1010, 0x10FF10}},
      {"$FF1010,$FF1010,$10FF10,rgb", 3, true, {0xFF1010, 0xFF1010, 0x10FF10}},
      // Names and R:G:B texts are colours ($BBGGRR) whatever the order word says.
      {"RED,255:16:16,BLUE", 3, true, {0xFF0000, 0xFF1010, 0x0000FF}},
      {"RED,255:16:16,BLUE,BGR", 3, false, {0xFF0000, 0xFF1010, 0x0000FF}},
      // Missing and empty parts give 0; junk gives the non-black default.
      {"$FF0000,", 2, true, {0xFF0000, 0, 0}},
      {"junk", 1, true, {0x010101, 0, 0}},
      {"", 0, true, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    const T_ParseZones zone(c.text);
    EXPECT_EQ(zone.Count(), c.count) << c.text;
    EXPECT_EQ(zone.IsRGB(), c.rgb) << c.text;
    for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(zone.ReadRGB(i), c.values[i]) << c.text << " " << i;
  }
  EXPECT_EQ(T_ParseZones("1,2").ReadRGB(-1), 0u);
  EXPECT_DOUBLE_EQ(T_ParseZones("2,5;3,5").ReadFloat(0), 2.0);
  EXPECT_DOUBLE_EQ(T_ParseZones("0.25,x").ReadFloat(0), 0.25);
}

TEST(PixelZones, ColourListReadsAtMostTheAskedValues) {
  std::array<uint32_t, 4> values{};
  EXPECT_EQ(ParseColorList("", values, 3), -1);
  // The last argument acts as the highest index to fill, not as a number of values: 3 fills
  // entries 0 to 3 and returns 4, and the 5 and 6 are dropped.
  EXPECT_EQ(ParseColorList("1,2,3,4,5,6", values, 3), 4);
  EXPECT_EQ(values, (std::array<uint32_t, 4>{1, 2, 3, 4}));
  EXPECT_EQ(ParseColorList("0,$FF", values, 1), 2);
  // The 0 is stored as 0x010101, and the entries behind the two values are cleared, so the 3 and 4
  // of the call before do not linger.
  EXPECT_EQ(values, (std::array<uint32_t, 4>{0x010101, 0xFF, 0, 0}));
  EXPECT_EQ(ParseColorList("7", values, 3), 1);
  EXPECT_EQ(values, (std::array<uint32_t, 4>{7, 0, 0, 0}));
}

TEST(PixelZones, MapZonesNeedATarget) {
  raster::MapZone zone;
  EXPECT_FALSE(raster::ParseMapZone("10,20", zone));
  EXPECT_FALSE(raster::ParseMapZone("", zone));
  ASSERT_TRUE(raster::ParseMapZone("100,50,0,255", zone));
  // From and To stay as written, even when falling; putting them in order is left to FillRamp.
  EXPECT_EQ(zone.From, 100u);
  EXPECT_EQ(zone.To, 50u);
  EXPECT_EQ(zone.New1, 0x010101u);  // black is never a value
  EXPECT_EQ(zone.New2, 255u);
  ASSERT_TRUE(raster::ParseMapZone("0,9,$40", zone));
  EXPECT_EQ(zone.From, 0x010101u);
  EXPECT_EQ(zone.New1, 0x40u);
  EXPECT_EQ(zone.New2, 0x40u);
}

TEST(PixelZones, RampRunsFromFirstToSecondTargetOverTheOrderedRange) {
  std::array<uint8_t, 256> table{};
  const auto channel = [](uint8_t& _e) -> uint8_t& { return _e; };
  raster::FillRamp(table, channel, {100, 50, 1, 255});
  EXPECT_EQ(table[49], 0);
  EXPECT_EQ(table[50], 1);
  // The range is put in order first, so 1 belongs to entry 50 and 255 to entry 100. Entry 75 lies
  // 25 steps of 50 along: 1 + 6350 / 50 = 128.
  EXPECT_EQ(table[75], 1 + 25 * 254 / 50);
  EXPECT_EQ(table[100], 255);
  EXPECT_EQ(table[101], 0);
  // Falling ramps and a single entry.
  raster::FillRamp(table, channel, {0, 2, 9, 3});
  EXPECT_EQ(table[0], 9);
  EXPECT_EQ(table[1], 6);
  EXPECT_EQ(table[2], 3);
  // Both bounds fall on entry 255, a range without length: the first target must win, with no
  // division by the zero span.
  raster::FillRamp(table, channel, {0x1FF, 0x2FF, 7, 200});  // low bytes: 255 .. 255
  EXPECT_EQ(table[255], 7);
}

TEST(PixelZones, ChannelShiftAndContrast) {
  struct Case {
    int32_t value, shift, contrast, expected;
  };
  // A shift is a percentage of 255 (20 adds 51) and a contrast stretches the distance from 128:
  // 200 at 50 gives 128 + 72 * 1.5 = 236. Results above 255 stop at 255, those below 0 at 1: value
  // 0 at contrast 50 comes to -64 and gives 1.
  const Case cases[] = {
      {0, 20, 0, 51},    {100, 20, 0, 151}, {204, 20, 0, 255}, {250, 20, 0, 255},
      {200, 0, 50, 236}, {50, 0, 50, 11},   {0, 0, 50, 1},     {128, 0, 100, 128},
      {10, -100, 0, 1},  {64, 0, 100, 0},  // exactly 0 stays 0
  };
  for (const Case& c : cases)
    EXPECT_EQ(raster::AdjustChannel(c.value, c.shift, c.contrast), c.expected)
        << c.value << " " << c.shift << " " << c.contrast;
}

TEST(PixelZones, HostileTextsFallBackWithoutFailing) {
  const std::string huge(1 << 20, '9');
  const std::string manyCommas(100000, ',');
  const std::string texts[] = {huge,         manyCommas,    "\"unterminated",
                               ",,,",        "NaN,NaN,NaN", "1e999,-1e999,$FFFFFFFFFF",
                               "$,:,::,1:2", "\x01\xff\x7f"};
  for (const std::string& text : texts) {
    const T_ParseZones zone(text);
    for (int32_t i = -1; i < 5; ++i) zone.ReadRGB(i);
    std::array<uint32_t, 4> values{};
    // The array has four entries, so a larger count would speak of entries that do not exist.
    EXPECT_LE(ParseColorList(text, values, 3), 4);
    raster::MapZone map;
    raster::ParseMapZone(text, map);
  }
}
